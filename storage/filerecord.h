#pragma once

#include "storage/disco.h"
#include "storage/esito.h"

#include <QByteArray>
#include <QString>

// A file of fixed-length records numbered from 1, with no header: record n occupies bytes
// (n-1)*L .. n*L-1. The file's length never counts records; the caller knows how many it uses.
// Reads and writes go straight to the system (disco.h): a write that fails leaves nothing
// behind to be written later.
class FileRecord {
public:
    FileRecord() = default;
    FileRecord(const FileRecord&) = delete;
    FileRecord& operator=(const FileRecord&) = delete;
    ~FileRecord() = default;

    // Opens for reading and writing, or for reading only; a missing file is created empty
    // (with Accesso::soloSeEsiste it is reported instead), an existing one is neither truncated
    // nor checked. Anything that is not a regular file is refused without waiting.
    Esito apri(const QString& percorso, int lunghezzaRecord,
               Accesso accesso = Accesso::letturaScrittura);
    // Bytes beyond the end of the file read as zero, without error.
    Esito leggi(int n, QByteArray& record);
    // Records primo .. primo+quanti-1 in one read, zero bytes past the end of the file.
    Esito leggiRecord(int primo, int quanti, QByteArray& blocco);
    // Writing beyond the end extends the file; records in the gap read as zero.
    Esito scrivi(int n, const QByteArray& record);
    // Forces what was written to the disk.
    Esito sincronizza();
    Esito dimensione(qint64& byte);
    // The records the file holds whole; a torn last record does not count.
    Esito recordInteri(qint64& quanti);
    Esito tronca(qint64 lunghezza);
    Esito chiudi();

    bool aperto() const { return m_file.valido(); }
    int lunghezzaRecord() const { return m_lunghezza; }
    const QString& percorso() const { return m_percorso; }

private:
    Descrittore m_file;
    QString m_percorso;
    int m_lunghezza = 0;
};

// Opens percorsoFile(nomeFile) as a record file of length L.
Esito apriFileDati(FileRecord& file, const QString& nomeFile, int lunghezzaRecord,
                   Accesso accesso = Accesso::letturaScrittura);
