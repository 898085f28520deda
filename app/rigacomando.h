#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for: `tarvessi [file]`, `tarvessi --help`, `tarvessi --version`.
struct RigaComando {
    bool esci = false;    // answer on the terminal and end, without a window
    int codiceUscita = 0; // when esci: 0 for --help and --version, 1 for a wrong command line
    QString testo;        // when esci: for standard output (codice 0) or standard error
    QString file;         // the slip file to load after start-up, absolute; empty: none
};

// `argomenti` as the program got them, its own name first. A relative file name is taken from
// `cartellaPartenza`, the folder the user started the program from. Qt's Italian texts (the
// help's headings, the errors) come from the translator installed in the running application.
RigaComando leggiRigaComando(const QStringList& argomenti, const QString& cartellaPartenza);

// The folder the program was started from: the launcher moves into the data folder and passes
// the user's folder in TARVESSI_CARTELLA_AVVIO, which is then cleared so that it does not
// reach the processes the program starts; without it, the current folder.
QString cartellaPartenza();
