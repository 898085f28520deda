// Takes the pictures of the README and of the user's guide. Run on a virtual X server of the
// wanted size (see scripts/schermate.sh), in a data folder seeded from data/:
//
//   schermate <output.png> [scuro]              the window with a sample slip
//   schermate <output.png> cap                  the postal-code finder, a municipality chosen
//   schermate <output.png> liste                three payers, holders and reasons in the lists
//   schermate <output.png> menu <name> [file]   what the menu command of that object name opens
//                                               (a file dialog answers with `file`)
//   … scuro                                     any of them under a dark palette
//
// It fills a sample slip, opens the payer's first name as the user would, does what the mode
// asks and saves the picture at the screen's own pixel density: the window alone, or the whole
// screen when a dialog or a list is open over it.

#include "app/applicazione.h"
#include "app/frmmdi.h"
#include "finestraprova.h"
#include "print/comandistampa.h"
#include "slip/frminf.h"
#include "temascuro.h"
#include "ui/dialoghiqt.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {

// The real dialogs, but a file dialog answers with the file given and, while the lists are
// filled, every question with Yes.
class DialoghiSchermate : public DialoghiQt {
public:
    QString file;
    bool sempreSi = false;
    QString nomeFileApri(const QString& filtro, const QString& dove) override {
        return file.isEmpty() ? DialoghiQt::nomeFileApri(filtro, dove) : file;
    }
    bool domanda(const QString& testo, const QString& titolo, Predefinita p) override {
        return sempreSi || DialoghiQt::domanda(testo, titolo, p);
    }
    void avviso(const QString& testo, const QString& titolo) override {
        if (!sempreSi)
            DialoghiQt::avviso(testo, titolo);
    }
};

void scriviEsempio(FrmINF& f, const char* cognome, const char* nome, const char* causale) {
    const std::pair<Campo, const char*> esempio[] = {
        {Campo::intestato1, "Circolo culturale di esempio"},
        {Campo::causale1, causale},
        {Campo::cognome, cognome},
        {Campo::indirizzo, "Via Roma 1"},
        {Campo::cap, "00100"},
        {Campo::localita, "Roma"},
    };
    for (const auto& [campo, valore] : esempio)
        f.impostaCampo(campo, QString::fromUtf8(valore));
    f.casella(Campo::conto)->setText(QStringLiteral("001234567890")); // open at start-up
    f.apriCampo(Campo::importo);
    f.casella(Campo::importo)->setText(QStringLiteral("125,50")); // the words follow
    f.apriCampo(Campo::nome);
    f.casella(Campo::nome)->setText(QString::fromUtf8(nome));
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: schermate <file.png> [scuro|cap|liste|menu <nome> [file]]\n");
        return 2;
    }
    const QString uscita = QString::fromLocal8Bit(argv[1]);
    const QByteArray modo = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    preparaApplicazione(app);
    // "scuro" alone, or after a mode's arguments: the dark palette.
    if (QCoreApplication::arguments().contains(QStringLiteral("scuro")))
        QApplication::setPalette(tavolozzaScura());

    DialoghiSchermate dialoghi;
    if (modo == "menu" && argc > 4)
        dialoghi.file = QString::fromLocal8Bit(argv[4]);
    // The printing code is linked in, as in the tests.
    FrmMDI finestra(dialoghi, [](FrmINF& inf, Dialoghi& d, QWidget* w) {
        return std::unique_ptr<ComandiStampa>(tarvessi_comandi_stampa(inf, d, w));
    });
    if (!finestra.avvia())
        return 1;
    // The sample is typed once the window has the keyboard, so one field at a time is open.
    FrmINF& f = *frmINF(finestra);
    finestra.activateWindow();
    bool schermoIntero = false;
    QTimer::singleShot(500, &app, [&] {
        if (modo == "liste") {
            dialoghi.sempreSi = true;
            const char* persone[][3] = {{"Bianchi", "Luisa", "Quota associativa anno 2024"},
                                        {"Verdi", "Giuseppe", "Quota ridotta anno 2024"},
                                        {"Rossi", "Mario", "Quota sostenitore anno 2024"}};
            // Through the menu, as the user would: the open name goes into the slip first.
            for (const auto& p : persone) {
                scriviEsempio(f, p[0], p[1], p[2]);
                azioneMenu(finestra, "mnuminsesec")->trigger();
                azioneMenu(finestra, "mnuminscaus")->trigger();
            }
            azioneMenu(finestra, "mnuminsint")->trigger();
            dialoghi.sempreSi = false;
            return;
        }
        scriviEsempio(f, "Rossi", "Mario", "Quota associativa anno 2024");
        if (modo == "cap") {
            // A province and a municipality chosen, as the user would: the postal code and the
            // town go into the slip.
            const int roma = f.province()->findText(QStringLiteral("RM"));
            f.province()->setCurrentIndex(roma);
            emit f.province()->activated(roma);
            const int anzio = f.comuni()->findText(QStringLiteral("Anzio"), Qt::MatchStartsWith);
            f.comuni()->setCurrentIndex(anzio);
            emit f.comuni()->activated(anzio);
        } else if (modo == "menu" && argc > 3) {
            schermoIntero = true;
            QAction* a = azioneMenu(finestra, argv[3]);
            // The command's dialog is modal: the picture is taken from within it.
            QTimer::singleShot(0, &app, [a] { a->trigger(); });
        }
    });

    int esito = 0;
    QTimer::singleShot(2500, &app, [&] {
        const QPixmap foto = schermoIntero ? finestra.screen()->grabWindow(0) : finestra.grab();
        if (!foto.save(uscita)) {
            std::fprintf(stderr, "schermate: impossibile scrivere %s\n", argv[1]);
            esito = 1;
        }
        // Whatever modal dialogs are open close first, then the program.
        while (QWidget* w = QApplication::activeModalWidget())
            w->close();
        app.quit();
    });
    app.exec();
    return esito;
}
