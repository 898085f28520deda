#pragma once

#include "storage/esito.h"

#include <QString>
#include <QtGlobal>

// The few system calls through which the program reads and changes its data files, without
// stdio or QFile buffers: a write is in the kernel when the call returns, so a write that
// reports a failure has nothing left in a buffer that could reach the disk later.
//
// Each kind of call can be made to fail on purpose, so that tests can show what a full disk, a
// read-only folder or an I/O error at any single step leaves behind.

enum class OperazioneDisco {
    apertura,         // opening a data file for writing (or creating one)
    scrittura,        // write(2): where a full disk shows up; also every flush would be here
    sincronizzazione, // fsync(2) of a file or of the data folder
    rinomina,
    eliminazione,
    troncamento,
    lettura, // pread(2) of a data file: an I/O error part-way through reading
};

// The `volta`-th call of kind `op` from now on (1 = the next one) fails with the errno value
// `codice`; with `sempre` every call from that one on fails, as on a folder that cannot be
// written. Several faults can be armed at once; togliGuasti() disarms them all.
void iniettaGuasto(OperazioneDisco op, int volta, int codice, bool sempre = false);
void togliGuasti();
// Calls of kind `op` made since the last togliGuasti(), failed ones included.
int operazioniEseguite(OperazioneDisco op);

// A file descriptor that closes itself.
class Descrittore {
public:
    Descrittore() = default;
    explicit Descrittore(int fd) : m_fd(fd) {}
    Descrittore(const Descrittore&) = delete;
    Descrittore& operator=(const Descrittore&) = delete;
    Descrittore(Descrittore&& altro) noexcept : m_fd(altro.m_fd) { altro.m_fd = -1; }
    Descrittore& operator=(Descrittore&& altro) noexcept;
    ~Descrittore();

    int fd() const { return m_fd; }
    bool valido() const { return m_fd >= 0; }
    // Closes now and reports what close(2) says (some file systems report write errors here).
    Esito chiudi(const QString& percorso);

private:
    int m_fd = -1;
};

enum class Accesso {
    lettura,          // read only; a missing file is created empty
    letturaScrittura, // a missing file is created empty
    soloSeEsiste,     // read only; a missing file is reported with codice ENOENT, not created
};

// Opens a data file without ever waiting: a named pipe, a device or a folder in its place is
// refused (opening a pipe for reading would wait for a writer for ever, and reading a device
// never ends), so is a symbolic link to one.
Esito apriRegolare(const QString& percorso, Accesso accesso, Descrittore& file);
// Creates `percorso` anew for writing: whatever is there is removed first (a file or a symbolic
// link, never what a link points to), then the file is created exclusively, so the program
// writes only into a file it has just made itself.
Esito creaNuovo(const QString& percorso, Descrittore& file);

Esito dimensione(int fd, const QString& percorso, qint64& byte);
// Reads up to `quanti` bytes at `posizione`; fewer only at the end of the file.
Esito leggiDa(int fd, const QString& percorso, char* dati, qint64 quanti, qint64 posizione,
              qint64& letti);
Esito scriviIn(int fd, const QString& percorso, const char* dati, qint64 quanti, qint64 posizione);
Esito sincronizza(int fd, const QString& percorso);
Esito tronca(int fd, const QString& percorso, qint64 lunghezza);
// rename(2): the target is replaced in one step. The folder is then synced, so that the rename
// itself survives a power cut.
Esito rinomina(const QString& da, const QString& a);
// unlink(2); a file that is already missing is reported with codice ENOENT.
Esito elimina(const QString& percorso);
Esito sincronizzaCartella(const QString& cartella);

// What an errno value means, in words a user reads.
QString descriviErrore(int codice);

// A whole file of the user's (a slip, a list for a spreadsheet) written beside `percorso` and
// renamed over it only when complete, so that a failure leaves the old file as it was.
Esito salvaFileIntero(const QString& percorso, const QByteArray& dati);
