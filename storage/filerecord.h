#pragma once

#include "storage/esito.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// A file of fixed-length records numbered from 1, with no header: record n occupies bytes
// (n-1)*L .. n*L-1. The file's length never counts records; the caller knows how many it uses.
class FileRecord {
public:
    FileRecord() = default;
    FileRecord(const FileRecord&) = delete;
    FileRecord& operator=(const FileRecord&) = delete;
    ~FileRecord();

    // Opens for reading and writing; a missing file is created empty, an existing one is
    // neither truncated nor checked.
    Esito apri(const QString& percorso, int lunghezzaRecord);
    // Bytes beyond the end of the file read as zero, without error.
    Esito leggi(int n, QByteArray& record);
    // Writing beyond the end extends the file; records in the gap read as zero.
    Esito scrivi(int n, const QByteArray& record);
    // Flushes and closes; reports a failed flush (a full disk shows up here).
    Esito chiudi();

    bool aperto() const { return m_file.isOpen(); }
    int lunghezzaRecord() const { return m_lunghezza; }

private:
    Esito fallito(const QString& cosa);

    QFile m_file;
    int m_lunghezza = 0;
};

// Opens percorsoFile(nomeFile) as a record file of length L.
Esito apriFileDati(FileRecord& file, const QString& nomeFile, int lunghezzaRecord);
