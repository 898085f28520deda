#include "storage/filerecord.h"

#include "storage/percorsi.h"

FileRecord::~FileRecord() {
    if (m_file.isOpen())
        m_file.close();
}

Esito FileRecord::fallito(const QString& cosa) {
    return Esito::errore(
        QStringLiteral("%1 %2: %3").arg(cosa, m_file.fileName(), m_file.errorString()));
}

Esito FileRecord::apri(const QString& percorso, int lunghezzaRecord) {
    if (m_file.isOpen())
        m_file.close();
    m_lunghezza = lunghezzaRecord;
    m_file.setFileName(percorso);
    if (!m_file.open(QIODevice::ReadWrite))
        return fallito(QStringLiteral("Impossibile aprire"));
    m_file.unsetError();
    return Esito::riuscito();
}

Esito FileRecord::leggi(int n, QByteArray& record) {
    record = QByteArray(m_lunghezza, '\0');
    if (n < 1)
        return Esito::errore(QStringLiteral("Numero di record non valido: %1").arg(n));
    const qint64 inizio = qint64(n - 1) * m_lunghezza;
    if (inizio >= m_file.size())
        return Esito::riuscito();
    if (!m_file.seek(inizio))
        return fallito(QStringLiteral("Impossibile leggere"));
    const qint64 letti = m_file.read(record.data(), m_lunghezza);
    if (letti < 0)
        return fallito(QStringLiteral("Impossibile leggere"));
    // A short read at the end leaves the rest of the record as zero bytes.
    return Esito::riuscito();
}

Esito FileRecord::scrivi(int n, const QByteArray& record) {
    if (n < 1)
        return Esito::errore(QStringLiteral("Numero di record non valido: %1").arg(n));
    QByteArray dati = record.left(m_lunghezza);
    dati.append(m_lunghezza - dati.size(), '\0');
    const qint64 inizio = qint64(n - 1) * m_lunghezza;
    if (inizio > m_file.size() && !m_file.resize(inizio))
        return fallito(QStringLiteral("Impossibile scrivere"));
    if (!m_file.seek(inizio) || m_file.write(dati) != dati.size())
        return fallito(QStringLiteral("Impossibile scrivere"));
    return Esito::riuscito();
}

Esito FileRecord::chiudi() {
    if (!m_file.isOpen())
        return Esito::riuscito();
    const bool scaricato = m_file.flush();
    Esito esito = scaricato ? Esito::riuscito() : fallito(QStringLiteral("Impossibile scrivere"));
    m_file.close();
    if (esito && m_file.error() != QFileDevice::NoError)
        esito = fallito(QStringLiteral("Impossibile scrivere"));
    return esito;
}

Esito apriFileDati(FileRecord& file, const QString& nomeFile, int lunghezzaRecord) {
    return file.apri(percorsoFile(nomeFile), lunghezzaRecord);
}
