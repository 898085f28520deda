#pragma once

#include "storage/esito.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// "Un PDF per ogni riga…" works in a hidden folder inside the folder the user chose, then moves
// each file into place. A kill (a crash, a power cut) would leave that folder, or half the files,
// in the user's folder for good: the next start only looks at the data folder. So for as long as
// the work lasts a note in the data folder names the hidden folder and, once the files are
// complete, where each one goes; the next start reads the notes a killed run left and
// finishes the work or removes it.
//
// All or nothing in the user's folder: killed before the files were complete, nothing of the run
// stays (the hidden folder goes); killed while they were being moved into place, the rest are
// moved too, so the folder holds every file of the run. Undoing the moves instead would lose the
// files the new ones had replaced, with the user's consent, a moment before.
class NotaLavoro {
public:
    NotaLavoro() = default;
    // Removes the note: the work ended, well or not, and cleaned up after itself.
    ~NotaLavoro();
    NotaLavoro(const NotaLavoro&) = delete;
    NotaLavoro& operator=(const NotaLavoro&) = delete;

    // Makes a hidden folder of a new name inside `cartella`, after writing the note that names
    // it in the data folder. `lavoro` gets its path.
    Esito creaCartella(const QString& cartella, QString& lavoro);
    // The files are complete: each pair is a file of the hidden folder and the path it goes to.
    // Written to the note before the first move.
    Esito spostamenti(const QList<QPair<QString, QString>>& daA);

private:
    Esito scrivi();

    QString m_nota;
    QString m_lavoro;
    QList<QPair<QString, QString>> m_daA;
};

// At start-up, with the data folder's lock held: every note a killed run left in `cartellaDati`,
// its work finished or removed as NotaLavoro says. One sentence for the user about each.
QStringList riprendiLavoriInterrotti(const QString& cartellaDati);
