#include "storage/comuni.h"

#include "storage/codifica.h"
#include "storage/filerecord.h"
#include "storage/percorsi.h"

#include <QFile>

std::vector<RecComune> tabComuni(NUM_COMUNI);

RecComune decodificaComune(const QByteArray& record) {
    return {leggiTesto(record, 0, 30), leggiTesto(record, 30, 2), leggiTesto(record, 32, 5)};
}

Esito caricaComuni() {
    // Open through FileRecord so a missing file is created empty, then read the part of the
    // file that holds the first NUM_COMUNI records in one go: same rows as reading them one by
    // one, without 8304 seeks.
    FileRecord lista;
    if (Esito e = apriFileDati(lista, NOME_LISTA, LUNGHEZZA_COMUNE); !e)
        return e;
    if (Esito e = lista.chiudi(); !e)
        return e;

    QFile file(percorsoFile(NOME_LISTA));
    if (!file.open(QIODevice::ReadOnly))
        return Esito::errore(QStringLiteral("Impossibile leggere %1: %2")
                                 .arg(file.fileName(), file.errorString()));
    const QByteArray dati = file.read(qint64(NUM_COMUNI) * LUNGHEZZA_COMUNE);
    if (file.error() != QFileDevice::NoError)
        return Esito::errore(QStringLiteral("Impossibile leggere %1: %2")
                                 .arg(file.fileName(), file.errorString()));

    std::vector<RecComune> righe(NUM_COMUNI);
    QByteArray record(LUNGHEZZA_COMUNE, '\0');
    for (int n = 0; n < NUM_COMUNI; ++n) {
        const qsizetype inizio = qsizetype(n) * LUNGHEZZA_COMUNE;
        if (inizio >= dati.size())
            break; // the rest reads as blank rows
        record = dati.mid(inizio, LUNGHEZZA_COMUNE);
        record.resize(LUNGHEZZA_COMUNE, '\0');
        righe[n] = decodificaComune(record);
    }
    tabComuni = std::move(righe);
    return Esito::riuscito();
}
