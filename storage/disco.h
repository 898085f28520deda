#pragma once

#include "storage/esito.h"

#include <QString>
#include <QtGlobal>
#include <functional>

// The few system calls through which the program reads and changes its data files, without
// stdio or QFile buffers: a write is in the kernel when the call returns, so a write that
// reports a failure has nothing left in a buffer that could reach the disk later.
//
// Each call can be made to fail on purpose through one seam, so that tests can show what a full
// disk, a read-only folder or an I/O error at any single step leaves behind.

enum class OperazioneDisco {
    apertura,         // opening a data file for writing (or creating one)
    scrittura,        // write(2): where a full disk shows up; also every flush would be here
    sincronizzazione, // fsync(2) of a file or of the data folder
    rinomina,
    eliminazione,
    troncamento,
    lettura,      // pread(2) of a data file: an I/O error part-way through reading
    permessi,     // fchmod(2) of a new file to the permissions of the one it replaces
    collegamento, // linkat(2): a new file written without a name gets one
};
inline constexpr int NUM_OPERAZIONI_DISCO = 9;

// The fault seam: sees every call before it is made, with the file it acts on (the target of a
// rename); an errno value returned makes the call fail with it, 0 lets it go. The program never
// sets it; the tests arm faults and copy the data folder through it (tests/support/guasti.h).
using SondaDisco = std::function<int(OperazioneDisco, const QString& percorso)>;
void impostaSondaDisco(SondaDisco sonda);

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

// A new version of the file `percorso`, written aside and put in its place whole: at every
// moment, a kill or a power cut included, the file is the old one or the new one, never a part.
// The new file is made in the target's folder without a name (O_TMPFILE), so a program killed
// while it writes leaves nothing behind; it gets a name of its own only for the instant between
// linkat(2) and the rename over the target. Where the file system cannot make a file without a
// name, it is made as ".<name>.<random>.nuovo". A file that replaces another takes its
// permissions (a list the user keeps private stays so).
//
// Why not QSaveFile, which also writes aside and renames: it writes through QFile, out of reach
// of the fault seam above, so no test could fail its writes one by one; a program killed while
// it writes leaves its "<name>.XXXXXX" in the user's folder (slips, lists and PDFs go where the
// user chooses, which start-up does not clean); it does not sync the folder after the rename,
// so a power cut can undo the rename; and the archives must be written under "canc". The cost
// is the sync QSaveFile makes too: bench_filebollettino, line "salvaBollettino, slip usuale",
// 0.52 ms on a quiet machine (tests/bench/README.md), 8.0 ms while two builds were writing.
class FileNuovo {
public:
    // `appoggio`, when given, is the name the new file is written under (the archives' "canc"):
    // whatever has that name is removed first.
    explicit FileNuovo(QString percorso, QString appoggio = {});
    ~FileNuovo(); // a file not put in place goes
    FileNuovo(const FileNuovo&) = delete;
    FileNuovo& operator=(const FileNuovo&) = delete;

    Esito apri();
    int fd() const { return m_file.fd(); }
    // A name under which a program that writes by name (the PDF printer) reaches the new file.
    QString percorsoDiScrittura() const;
    Esito scrivi(const QByteArray& dati);
    // Syncs the file, gives it the permissions of the one it replaces, renames it over the
    // target and syncs the folder.
    Esito metti();

private:
    QString m_percorso;
    QString m_appoggio;
    QString m_nome; // the new file's name, once it has one
    Descrittore m_file;
    bool m_senzaNome = false;
    bool m_messo = false;
};

// The whole file written as FileNuovo does it.
Esito sostituisciFile(const QString& percorso, const QByteArray& dati,
                      const QString& appoggio = {});

// Whether `nome` is one FileNuovo gives a file for the instant before it is renamed (or for its
// whole life where the file system has no unnamed files): a leftover the program may remove.
bool eNomeTemporaneo(const QString& nome);
