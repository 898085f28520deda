// Takes the README's pictures of the main window on other screens: a dark desktop theme, small
// screens, a scale factor of 2. Run on a virtual X server of the wanted size (see
// scripts/schermate.sh), in a data folder seeded from data/:
//
//   schermate <output.png> [scuro]
//
// It fills a sample slip, opens the payer's first name as the user would, and saves the
// window's picture at the screen's own pixel density.

#include "app/applicazione.h"
#include "app/frmmdi.h"
#include "finestraprova.h"
#include "slip/frminf.h"
#include "temascuro.h"
#include "ui/dialoghiqt.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: schermate <file.png> [scuro]\n");
        return 2;
    }
    const QString uscita = QString::fromLocal8Bit(argv[1]);
    preparaApplicazione(app);
    if (argc > 2 && QByteArray(argv[2]) == "scuro")
        QApplication::setPalette(tavolozzaScura());

    DialoghiQt dialoghi;
    FrmMDI finestra(dialoghi);
    if (!finestra.avvia())
        return 1;
    // The sample is typed once the window has the keyboard, so one field at a time is open.
    FrmINF& f = *frmINF(finestra);
    finestra.activateWindow();
    QTimer::singleShot(500, &app, [&f] {
        const std::pair<Campo, const char*> esempio[] = {
            {Campo::intestato1, "Circolo culturale di esempio"},
            {Campo::causale1, "Quota associativa anno 2024"},
            {Campo::cognome, "Rossi"},
            {Campo::indirizzo, "Via Roma 1"},
            {Campo::cap, "00100"},
            {Campo::localita, "Roma"},
        };
        for (const auto& [campo, valore] : esempio)
            f.impostaCampo(campo, QString::fromUtf8(valore));
        f.Text6->setText(QStringLiteral("001234567890")); // open at start-up
        f.apriCampo(Campo::importo);
        f.Text1->setText(QStringLiteral("125,50")); // the words follow
        f.apriCampo(Campo::nome);
        f.Text8->setText(QStringLiteral("Mario"));
    });

    int esito = 0;
    QTimer::singleShot(1500, &app, [&] {
        if (!finestra.grab().save(uscita)) {
            std::fprintf(stderr, "schermate: impossibile scrivere %s\n", argv[1]);
            esito = 1;
        }
        app.quit();
    });
    app.exec();
    return esito;
}
