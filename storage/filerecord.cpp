/*
 * Turns record numbers counted from 1 into byte offsets on one open descriptor and leaves the
 * system calls to the functions of disco.h. The record length given on opening is used by each
 * later read, write and count, so apri comes first.
 */
#include "storage/filerecord.h"

#include "storage/percorsi.h"

#include <algorithm>
#include <cstring>

Esito FileRecord::apri(const QString& percorso, int lunghezzaRecord, Accesso accesso) {
    m_file = Descrittore();
    m_lunghezza = lunghezzaRecord;
    m_percorso = percorso;
    return apriRegolare(percorso, accesso, m_file);
}

Esito FileRecord::leggi(int n, QByteArray& record) {
    return leggiRecord(n, 1, record);
}

Esito FileRecord::leggiRecord(int primo, int quanti, QByteArray& blocco) {
    // A negative count gives an empty block; widening before the product keeps it out of int range
    // limits.
    blocco = QByteArray(qsizetype(std::max(quanti, 0)) * m_lunghezza, Qt::Uninitialized);
    qint64 letti = 0;
    // With length 128, primo 3 starts at byte 256. A refused primo leaves letti at 0, so the whole
    // block is zeroed below.
    const Esito e =
        primo < 1 ? Esito::errore(QStringLiteral("Numero di record non valido: %1").arg(primo))
                  : leggiDa(m_file.fd(), m_percorso, blocco.data(), blocco.size(),
                            qint64(primo - 1) * m_lunghezza, letti);
    // What was not read (past the end of the file, or after a failure) is zero bytes.
    std::memset(blocco.data() + letti, 0, std::size_t(blocco.size() - letti));
    return e;
}

Esito FileRecord::scrivi(int n, const QByteArray& record) {
    if (n < 1)
        return Esito::errore(QStringLiteral("Numero di record non valido: %1").arg(n));
    // Exactly one record is written, so the next is untouched: with length 10, 12 bytes lose 2 and
    // 7 gain 3 zeros.
    QByteArray dati = record.left(m_lunghezza);
    dati.append(m_lunghezza - dati.size(), '\0');
    // pwrite past the end extends the file and the gap reads as zero.
    return scriviIn(m_file.fd(), m_percorso, dati.constData(), dati.size(),
                    qint64(n - 1) * m_lunghezza);
}

Esito FileRecord::sincronizza() {
    return ::sincronizza(m_file.fd(), m_percorso);
}

Esito FileRecord::dimensione(qint64& byte) {
    return ::dimensione(m_file.fd(), m_percorso, byte);
}

Esito FileRecord::recordInteri(qint64& quanti) {
    qint64 byte = 0;
    Esito e = dimensione(byte);
    // Needs a nonzero length; 1000 bytes at length 128 give 7.
    quanti = byte / m_lunghezza;
    return e;
}

Esito FileRecord::tronca(qint64 lunghezza) {
    return ::tronca(m_file.fd(), m_percorso, lunghezza);
}

Esito FileRecord::chiudi() {
    return m_file.chiudi(m_percorso);
}

Esito apriFileDati(FileRecord& file, const QString& nomeFile, int lunghezzaRecord,
                   Accesso accesso) {
    return file.apri(percorsoFile(nomeFile), lunghezzaRecord, accesso);
}
