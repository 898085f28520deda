#include "storage/comuni.h"

#include "storage/codifica.h"
#include "storage/filerecord.h"
#include "storage/percorsi.h"

#include <algorithm>
#include <cstring>

std::vector<RecComune> tabComuni(NUM_COMUNI);

RecComune decodificaComune(const QByteArray& record) {
    return {leggiTesto(record, 0, 30), leggiTesto(record, 30, 2), leggiTesto(record, 32, 5)};
}

Esito caricaComuni() {
    // Read only: the program never writes "lista", so a list the user cannot write works too.
    // A missing one is still created empty, like every data file. The part of the file that
    // holds the first NUM_COMUNI records is read in one go: the same rows as reading them one by
    // one, without 8304 seeks.
    FileRecord lista;
    if (Esito e = apriFileDati(lista, NOME_LISTA, LUNGHEZZA_COMUNE, Accesso::lettura); !e)
        return e;
    qint64 byte = 0;
    if (Esito e = lista.dimensione(byte); !e)
        return e;
    QByteArray dati;
    if (Esito e = lista.leggiRecord(1, NUM_COMUNI, dati); !e)
        return e;
    dati.truncate(std::min<qint64>(byte, dati.size()));
    if (Esito e = lista.chiudi(); !e)
        return e;

    std::vector<RecComune> righe(NUM_COMUNI);
    const qsizetype interi = dati.size() / LUNGHEZZA_COMUNE;
    for (qsizetype n = 0; n < interi; ++n) {
        const char* r = dati.constData() + n * LUNGHEZZA_COMUNE;
        auto campo = [](const char* p, int w) {
            const void* zero = std::memchr(p, '\0', std::size_t(w));
            return daCp1252(p, zero ? static_cast<const char*>(zero) - p : w);
        };
        righe[n] = {campo(r, 30), campo(r + 30, 2), campo(r + 32, 5)};
    }
    // A torn last record: its missing bytes read as zero, like any read past the end.
    if (interi < NUM_COMUNI && dati.size() % LUNGHEZZA_COMUNE != 0) {
        QByteArray ultimo = dati.mid(interi * LUNGHEZZA_COMUNE);
        ultimo.resize(LUNGHEZZA_COMUNE, '\0');
        righe[interi] = decodificaComune(ultimo);
    }
    tabComuni = std::move(righe);
    return Esito::riuscito();
}
