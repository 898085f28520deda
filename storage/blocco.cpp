#include "storage/blocco.h"

#include <QLockFile>

BloccoCartellaDati::BloccoCartellaDati() = default;
BloccoCartellaDati::~BloccoCartellaDati() = default;

BloccoCartellaDati::Stato BloccoCartellaDati::prendi(const QString& cartella) {
    m_blocco = std::make_unique<QLockFile>(cartella + NOME_BLOCCO);
    // A copy may run for days: the lock never turns stale by age, only when the process that
    // wrote it is gone.
    m_blocco->setStaleLockTime(0);
    if (m_blocco->tryLock(0))
        return Stato::preso;
    const QLockFile::LockError errore = m_blocco->error();
    m_blocco.reset();
    return errore == QLockFile::LockFailedError ? Stato::giaInUso : Stato::nonDisponibile;
}
