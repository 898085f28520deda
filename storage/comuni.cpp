#include "storage/comuni.h"

#include "storage/codifica.h"
#include "storage/filerecord.h"
#include "storage/percorsi.h"

#include <algorithm>
#include <cstring>

std::vector<RecComune> tabComuni;

namespace {
// The texts of a loaded table, decoded in one block: every field of tabComuni is a view into
// it (QString::fromRawData), so the 25 000 fields cost no allocation each. A view shares the
// block with every copy made of it (a combo box item, a slip field), so a block is never freed;
// loading the same list again reuses the last block instead of adding one.
const QString& bloccoTesti(QString&& testo) {
    static std::vector<QString> blocchi;
    if (blocchi.empty() || blocchi.back() != testo)
        blocchi.push_back(std::move(testo));
    return blocchi.back();
}
} // namespace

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

    // A torn last record: its missing bytes read as zero, like any read past the end.
    dati.resize((dati.size() + LUNGHEZZA_COMUNE - 1) / LUNGHEZZA_COMUNE * LUNGHEZZA_COMUNE, '\0');
    const QString& testo = bloccoTesti(daCp1252(dati));

    std::vector<RecComune> righe(NUM_COMUNI);
    const qsizetype record = dati.size() / LUNGHEZZA_COMUNE;
    for (qsizetype n = 0; n < record; ++n) {
        const qsizetype inizio = n * LUNGHEZZA_COMUNE;
        // A field ends at its first zero byte; one byte decodes to one character.
        auto campo = [&](int posizione, int larghezza) {
            const char* p = dati.constData() + inizio + posizione;
            const void* zero = std::memchr(p, '\0', std::size_t(larghezza));
            const qsizetype lunghezza = zero ? static_cast<const char*>(zero) - p : larghezza;
            return QString::fromRawData(testo.constData() + inizio + posizione, lunghezza);
        };
        righe[std::size_t(n)] = {campo(0, 30), campo(30, 2), campo(32, 5)};
    }
    tabComuni = std::move(righe);
    return Esito::riuscito();
}
