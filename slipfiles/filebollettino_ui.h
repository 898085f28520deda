#pragma once

#include <QObject>
#include <QString>

class Dialoghi;
class FrmINF;

// The filter of the three file dialogs, then every file (a slip saved under another name, or
// written by another program). A name typed without an extension gets ".trv" when saved, so
// the open dialog's first filter shows it.
inline const QString FILTRO_BOLLETTINO =
    QStringLiteral("File per Tarvessi (*.trv);;Tutti i file (*)");
inline const QString ESTENSIONE_BOLLETTINO = QStringLiteral("trv");

// Where the slip-file dialogs open: the folder of the last slip file chosen (kept in the
// program's settings), else the user's documents folder, else the home folder.
QString cartellaBollettini();

// The slip-file commands on one slip form: "Nuovo bollettino", "Carica bollettino",
// "Salva bollettino con nome" and the form's "Carica dati creati da altri programmi", which
// the constructor connects. Object name "fileBollettino"; the main window connects its menu.
// A failure after the dialog ends a command, keeping what was done; only a failed save says so.
class FileBollettino : public QObject {
    Q_OBJECT
public:
    FileBollettino(FrmINF& inf, Dialoghi& dialoghi, QObject* genitore);

    void nuovo();
    // Both end, as "Nuovo bollettino" does, with the account number open on its new value.
    void carica();
    void importa();
    // "Carica bollettino" of a file chosen elsewhere (the command line, the file manager): all
    // of the command after its dialog.
    void caricaFile(const QString& percorso);
    void salvaConNome();

    // The file chosen in the last dialog closed with OK (full path, and name alone), set
    // before the file is touched and kept even when the command then fails.
    QString fileCorrente;
    QString titoloFile;

private:
    bool scegliFile(bool salvare);
    void ricordaFile(const QString& percorso);
    void leggi();
    void leggiFile();

    FrmINF& m_inf;
    Dialoghi& m_dialoghi;
};
