#include "storage/blocco.h"

#include <QFile>
#include <QLockFile>
#include <QThread>
#include <fcntl.h>
#include <sys/file.h>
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

} // namespace

BloccoCartellaDati::BloccoCartellaDati() = default;
BloccoCartellaDati::~BloccoCartellaDati() = default;

BloccoCartellaDati::Stato BloccoCartellaDati::prendi(const QString& cartella) {
    const QString percorso = cartella + NOME_BLOCCO;
    m_blocco = std::make_unique<QLockFile>(percorso);
    // A copy may run for days: the lock never turns stale by age, only when no running copy
    // holds it.
    m_blocco->setStaleLockTime(0);
    if (m_blocco->tryLock(0))
        return Stato::preso;
    if (m_blocco->error() == QLockFile::LockFailedError &&
        rimuoviSeAbbandonato(percorso) != Avanzo::no && m_blocco->tryLock(0))
        return Stato::preso;
    const QLockFile::LockError errore = m_blocco->error();
    m_blocco.reset();
    return errore == QLockFile::LockFailedError ? Stato::giaInUso : Stato::nonDisponibile;
}
