#include "storage/comuni.h"

#include "storage/codifica.h"
#include "storage/filerecord.h"
#include "storage/percorsi.h"

#include <algorithm>

std::vector<RecComune> tabComuni;

RecComune decodificaComune(const QByteArray& record) {
    return {leggiTesto(record, 0, 30), leggiTesto(record, 30, 2), leggiTesto(record, 32, 5)};
}

Esito caricaComuni() {
    // Read only: the program never writes "lista", so a list the user cannot write works too.
    // A missing one is still created empty, like every data file.
    FileRecord lista;
    if (Esito e = apriFileDati(lista, NOME_LISTA, LUNGHEZZA_COMUNE, Accesso::lettura); !e)
        return e;
    qint64 byte = 0;
    if (Esito e = lista.dimensione(byte); !e)
        return e;
    // The records the file reaches, a torn last one included (its missing bytes read as zero,
    // like any read past the end); none after NUM_COMUNI. One read: the same rows as reading
    // them one by one, without 8304 system calls.
    const int record =
        int((std::min<qint64>(byte, qint64(NUM_COMUNI) * LUNGHEZZA_COMUNE) + LUNGHEZZA_COMUNE - 1) /
            LUNGHEZZA_COMUNE);
    QByteArray blocco;
    if (Esito e = lista.leggiRecord(1, record, blocco); !e)
        return e;
    if (Esito e = lista.chiudi(); !e)
        return e;

    std::vector<RecComune> righe;
    righe.reserve(NUM_COMUNI);
    for (int n = 0; n < record; ++n)
        righe.push_back(
            decodificaComune(blocco.mid(qsizetype(n) * LUNGHEZZA_COMUNE, LUNGHEZZA_COMUNE)));
    righe.resize(NUM_COMUNI); // rows the file does not reach are blank
    tabComuni = std::move(righe);
    return Esito::riuscito();
}
