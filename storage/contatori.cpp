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

Esito leggiContatori() {
    FileRecord file;
    if (Esito e = apriFileDati(file, NOME_IMPOST, LUNGHEZZA_IMPOST); !e)
        return e;
    qint16* contatori[] = {&nEsecutori, &nIntestati, &nCausali};
    QByteArray record;
    for (int n = 1; n <= 3; ++n) {
        if (Esito e = file.leggi(n, record); !e)
            return e;
        *contatori[n - 1] = leggiIntero(record, 0);
    }
    return file.chiudi();
}

Esito scriviContatore(int numeroRecord, qint16 valore) {
    FileRecord file;
    if (Esito e = apriFileDati(file, NOME_IMPOST, LUNGHEZZA_IMPOST); !e)
        return e;
    if (Esito e = file.scrivi(numeroRecord, recordContatore(valore)); !e)
        return e;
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
    return file.chiudi();
}
