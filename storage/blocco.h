#pragma once

#include <QString>
#include <memory>

class QLockFile;

// One copy of the program at a time per data folder. Each copy keeps the archive counters in
// memory from start-up on, so two copies writing the same archives would overwrite each
// other's entries. The lock is a file in the data folder holding the owner's process id; a lock
// left behind by a copy that is no longer running (a crash, a power cut) is taken over.
class BloccoCartellaDati {
public:
    enum class Stato {
        preso,
        giaInUso,       // another running copy holds it
        nonDisponibile, // the folder does not let us make the lock file (a read-only folder,
                        // where no copy can change anything either)
        guasto          // the lock file is there but is not one: a folder, a file that cannot be
                        // read; motivo() says what
    };

    BloccoCartellaDati();
    ~BloccoCartellaDati(); // lets the lock go
    BloccoCartellaDati(const BloccoCartellaDati&) = delete;
    BloccoCartellaDati& operator=(const BloccoCartellaDati&) = delete;

    Stato prendi(const QString& cartella);
    // What is wrong with the lock file, naming it, after Stato::guasto.
    const QString& motivo() const { return m_motivo; }

private:
    std::unique_ptr<QLockFile> m_blocco;
    QString m_motivo;
};

inline const QString NOME_BLOCCO = QStringLiteral("/.tarvessi-in-uso");
