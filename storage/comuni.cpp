#include "storage/comuni.h"

#include "storage/codifica.h"
#include "storage/filerecord.h"
#include "storage/percorsi.h"

#include <QFile>
#include <cstring>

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
        return Esito::errore(
            QStringLiteral("Impossibile leggere %1: %2").arg(file.fileName(), file.errorString()));
    const QByteArray dati = file.read(qint64(NUM_COMUNI) * LUNGHEZZA_COMUNE);
    if (file.error() != QFileDevice::NoError)
        return Esito::errore(
            QStringLiteral("Impossibile leggere %1: %2").arg(file.fileName(), file.errorString()));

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
