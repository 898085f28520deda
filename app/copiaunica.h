#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// One window per data folder. The copy of the program that holds the data folder's lock also
// listens on a local socket named after that folder; a later start on the same folder hands it
// the slip file it was given (maybe none) and ends, and the running copy comes to the front and
// loads the file.

// The socket's path: in the data folder itself, beside its lock. Every copy on that folder
// finds it alike, whatever its environment says (with or without XDG_RUNTIME_DIR, another
// TMPDIR), and a new data folder is the user's alone. A path too long for a socket's address
// is reached through a descriptor of the folder.
QString nomePresa(const QString& cartellaDati);

// The running copy's end: a Unix-domain socket of the system's, watched by the event loop (Qt
// Network is not loaded for it: every start-up would pay for it).
class PresaCopia : public QObject {
    Q_OBJECT
public:
    explicit PresaCopia(QObject* genitore = nullptr);
    ~PresaCopia() override;

    // Starts listening for later starts on `cartellaDati`. A socket left there by a copy that
    // ended without removing it (a crash, a kill) is taken over: call this only while holding
    // the folder's lock, which says that no other copy is running there.
    bool ascolta(const QString& cartellaDati);

signals:
    // A later start handed over its file: an absolute path, or empty when it was given none.
    void fileRicevuto(const QString& file);

private:
    void accetta();

    int m_presa = -1;
    QString m_nome;
    QSocketNotifier* m_avviso = nullptr;
};

// The later start's end: hands `file` to the copy running on `cartellaDati`. True when that
// copy took it; false when none answered within `attesaMs`, or none listens there within a
// second (the copy holding the lock crashed, or is an older version that only holds it).
bool consegnaAllaCopiaAperta(const QString& cartellaDati, const QString& file, int attesaMs = 5000);
