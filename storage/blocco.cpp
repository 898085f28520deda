#include "storage/blocco.h"

#include "storage/disco.h"

#include <QFile>
#include <QLockFile>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A running copy keeps its lock file open with an flock on it for as long as it runs. QLockFile
// judges a lock by the process id written in it, which a copy killed while it was making the
// file never wrote: an empty lock would then keep every later copy out for good. When nobody
// holds the flock, twice with a pause between (a copy that has just made the file takes it at
// once), the file is left over and is removed.
enum class Avanzo { no, rimosso, sparito };

Avanzo rimuoviSeAbbandonato(const QString& percorso) {
    const QByteArray nome = QFile::encodeName(percorso);
    for (int volta = 0; volta < 2; ++volta) {
        const int fd = ::open(nome.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            return Avanzo::sparito;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return Avanzo::no;
        }
        if (volta == 1) {
            // Removed while we hold the flock, as QLockFile removes a stale lock.
            ::unlink(nome.constData());
            ::close(fd);
            return Avanzo::rimosso;
        }
        ::close(fd);
        QThread::msleep(100);
    }
    return Avanzo::no;
}

// Why the lock file in place is not one a running copy could hold, or empty text. Only a regular
// file that can be read is: QLockFile reads the owner from it, and a folder or a file it cannot
// open would look held for ever.
QString difettoDelBlocco(const QString& percorso) {
    const QByteArray nome = QFile::encodeName(percorso);
    const auto difetto = [&percorso](const QString& perche) {
        return QStringLiteral("Il file di blocco \"%1\" %2.").arg(percorso, perche);
    };
    struct stat st {};
    if (::lstat(nome.constData(), &st) != 0)
        return errno == ENOENT
                   ? QString() // none yet: ours to make
                   : difetto(QStringLiteral("non si può leggere: ") + descriviErrore(errno));
    if (S_ISDIR(st.st_mode))
        return difetto(QStringLiteral("è una cartella, non un file"));
    if (!S_ISREG(st.st_mode))
        return difetto(S_ISLNK(st.st_mode) ? QStringLiteral("è un collegamento simbolico")
                                           : QStringLiteral("non è un file regolare"));
    const int fd = ::open(nome.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return difetto(QStringLiteral("non si può leggere: ") + descriviErrore(errno));
    ::close(fd);
    return {};
}

} // namespace

BloccoCartellaDati::BloccoCartellaDati() = default;
BloccoCartellaDati::~BloccoCartellaDati() = default;

BloccoCartellaDati::Stato BloccoCartellaDati::prendi(const QString& cartella) {
    const QString percorso = cartella + NOME_BLOCCO;
    m_motivo = difettoDelBlocco(percorso);
    if (!m_motivo.isEmpty())
        return Stato::guasto;
    m_blocco = std::make_unique<QLockFile>(percorso);
    // A copy may run for days: the lock never turns stale by age, only when no running copy
    // holds it.
    m_blocco->setStaleLockTime(0);
    // QLockFile makes the file as the umask says; like every file of the data folder it is the
    // user's alone.
    const auto preso = [&percorso] {
        QFile::setPermissions(percorso, QFile::ReadOwner | QFile::WriteOwner);
        return Stato::preso;
    };
    if (m_blocco->tryLock(0))
        return preso();
    if (m_blocco->error() == QLockFile::LockFailedError &&
        rimuoviSeAbbandonato(percorso) != Avanzo::no && m_blocco->tryLock(0))
        return preso();
    const QLockFile::LockError errore = m_blocco->error();
    m_blocco.reset();
    return errore == QLockFile::LockFailedError ? Stato::giaInUso : Stato::nonDisponibile;
}
