#include "storage/contatori.h"

#include "storage/codifica.h"
#include "storage/filerecord.h"
#include "storage/percorsi.h"

qint16 nEsecutori = 0;
qint16 nIntestati = 0;
qint16 nCausali = 0;

namespace {
QByteArray recordContatore(qint16 valore) {
    QByteArray record(LUNGHEZZA_IMPOST, '\0');
    scriviIntero(record, 0, valore);
    return record;
}
} // namespace

namespace {
// Whether a file of `byte` bytes holds the two bytes of the counter in record `numeroRecord`.
bool presente(qint64 byte, int numeroRecord) {
    return byte >= qint64(numeroRecord - 1) * LUNGHEZZA_IMPOST + 2;
}
} // namespace

Esito leggiContatori(std::array<bool, 3>* presenti) {
    FileRecord file;
    if (Esito e = apriFileDati(file, NOME_IMPOST, LUNGHEZZA_IMPOST, Accesso::lettura); !e)
        return e;
    qint64 byte = 0;
    if (Esito e = file.dimensione(byte); !e)
        return e;
    qint16* contatori[] = {&nEsecutori, &nIntestati, &nCausali};
    QByteArray record;
    for (int n = 1; n <= 3; ++n) {
        if (Esito e = file.leggi(n, record); !e)
            return e;
        *contatori[n - 1] = leggiIntero(record, 0);
        if (presenti)
            (*presenti)[std::size_t(n - 1)] = presente(byte, n);
    }
    return file.chiudi();
}

Esito leggiContatore(int numeroRecord, qint16& valore, bool* esiste) {
    FileRecord file;
    if (Esito e = apriFileDati(file, NOME_IMPOST, LUNGHEZZA_IMPOST); !e)
        return e;
    qint64 byte = 0;
    if (Esito e = file.dimensione(byte); !e)
        return e;
    QByteArray record;
    if (Esito e = file.leggi(numeroRecord, record); !e)
        return e;
    valore = leggiIntero(record, 0);
    if (esiste)
        *esiste = presente(byte, numeroRecord);
    return file.chiudi();
}

Esito scriviContatore(int numeroRecord, qint16 valore) {
    FileRecord file;
    if (Esito e = apriFileDati(file, NOME_IMPOST, LUNGHEZZA_IMPOST); !e)
        return e;
    QByteArray prima;
    if (Esito e = file.leggi(numeroRecord, prima); !e)
        return e;
    qint64 lunghezza = 0;
    if (Esito e = file.dimensione(lunghezza); !e)
        return e;
    if (Esito e = file.scrivi(numeroRecord, recordContatore(valore)); !e)
        return e; // write(2) failed: nothing of it reached the file
    if (Esito e = file.sincronizza(); !e) {
        // The new value is in the system's cache and every reader would see it: put the old one
        // back (and the old length, if the record was new), so that "not written" stays true.
        (void)file.scrivi(numeroRecord, prima);
        if (lunghezza < qint64(numeroRecord) * LUNGHEZZA_IMPOST)
            (void)file.tronca(lunghezza);
        return e;
    }
    return file.chiudi();
}

Esito scriviContatori(const QString& nomeFile) {
    FileRecord file;
    if (Esito e = apriFileDati(file, nomeFile, LUNGHEZZA_IMPOST); !e)
        return e;
    const qint16 valori[] = {nEsecutori, nIntestati, nCausali};
    for (int n = 1; n <= 3; ++n)
        if (Esito e = file.scrivi(n, recordContatore(valori[n - 1])); !e)
            return e;
    if (Esito e = file.sincronizza(); !e)
        return e;
    return file.chiudi();
}
