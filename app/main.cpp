#include "app/applicazione.h"
#include "app/frmmdi.h"
#include "app/rigacomando.h"
#include "app/traduzioni.h"
#include "ui/dialoghiqt.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    // The command line first, in an application without windows: --help and --version answer
    // on the terminal with no screen. The help names the program as the user calls it, not by
    // the path of the binary behind the launcher.
    QStringList argomenti;
    for (int i = 0; i < argc; ++i)
        argomenti << QString::fromLocal8Bit(argv[i]);
    RigaComando riga;
    {
        char nome[] = "tarvessi";
        char* soloNome[] = {nome, nullptr};
        int uno = 1;
        QCoreApplication terminale(uno, soloNome);
        installaTraduzioni(terminale);
        riga = leggiRigaComando(argomenti, cartellaPartenza());
    }
    if (riga.esci) {
        std::fputs(riga.testo.toLocal8Bit().constData(), riga.codiceUscita ? stderr : stdout);
        return riga.codiceUscita;
    }

    // Qt reads nothing of the command line (its own options included): the program's name only.
    int uno = 1;
    QApplication app(uno, argv);
    preparaApplicazione(app);
    DialoghiQt dialoghi;
    FrmMDI finestra(dialoghi);
    if (!finestra.avvia(riga.file))
        return finestra.consegnato() ? 0 : 1;
    return app.exec();
}
