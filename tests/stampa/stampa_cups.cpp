// Both slips printed through the program's own commands into a real CUPS queue, the cups-pdf
// queue of a cupsd of the test's own (scripts/cups.sh, reached through CUPS_SERVER), and read
// back from the PDF it writes: page size, orientation and every word within 0.2 mm of its
// place. Then the queue's states as a user meets them: stopped, refusing jobs with a reason,
// cupsd not running and running again.

#include "casacups.h"
#include "print/codacups.h"
#include "print/dafoglio_ui.h"
#include "print/stampa.h"
#include "stampa/bollettinoprova.h"
#include "stampa/verificapdf.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTimer>
#include <QtTest>

namespace {
QString esegui(const QString& programma, const QStringList& argomenti) {
    QProcess p;
    p.start(programma, argomenti);
    if (!p.waitForFinished(20000))
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The PDF files of a folder with their modification times.
QMap<QString, QDateTime> pdfIn(const QString& cartella) {
    QMap<QString, QDateTime> r;
    for (QDirIterator it(cartella, {QStringLiteral("*.pdf")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString f = it.next();
        r[f] = QFileInfo(f).lastModified();
    }
    return r;
}

const QString NON_STAMPATO = QStringLiteral("Il bollettino non è stato stampato.");
const QString CUPS_SPENTO = QStringLiteral(
    "Il servizio di stampa (CUPS) non è in funzione: il bollettino non è stato stampato.");
} // namespace

class StampaCups : public QObject {
    Q_OBJECT
    // The set-up confirmed here saves the queue's options for the user: into a scratch folder,
    // not into the machine's lpoptions.
    std::unique_ptr<CasaCups> m_casa;
    QString m_coda;
    QString m_cartella; // where the queue writes its PDF files
    QString m_cupsd;    // the folder of the test's cupsd

    // Finds the queue of the test's own cupsd; says why when there is none.
    QString trovaCoda() {
        const QString server = QString::fromLocal8Bit(qgetenv("CUPS_SERVER"));
        if (!server.startsWith(u'/'))
            return QStringLiteral("CUPS_SERVER non indica il cupsd delle prove: la prova di stampa "
                                  "su una coda CUPS richiede 'scripts/cups.sh avvia'");
        m_cupsd = QFileInfo(server).path();
        m_cartella = m_cupsd + QStringLiteral("/pdf");
        m_coda = QPrinterInfo::defaultPrinterName();
        if (m_coda.isEmpty() || !QFileInfo(m_cartella).isDir() ||
            !esegui(QStringLiteral("lpstat"), {QStringLiteral("-v"), m_coda})
                 .contains(QLatin1String("cups-pdf:/")))
            return QStringLiteral("nessuna coda cups-pdf su %1: 'scripts/cups.sh avvia'")
                .arg(server);
        return {};
    }

    // Stops or starts the test's cupsd, its queue kept.
    bool cupsd(const char* comando) {
        return QProcess::execute(QStringLiteral(TARVESSI_CUPS_SH),
                                 {QLatin1String(comando), m_cupsd}) == 0;
    }

    // The one new PDF the queue writes once its jobs are done; empty after two minutes.
    QString attendiPdf(const QMap<QString, QDateTime>& prima) {
        QElapsedTimer attesa;
        attesa.start();
        while (attesa.elapsed() < 120000) {
            QStringList nuovi;
            const QMap<QString, QDateTime> ora = pdfIn(m_cartella);
            for (auto it = ora.cbegin(); it != ora.cend(); ++it)
                if (prima.value(it.key()) != it.value())
                    nuovi << it.key();
            if (!nuovi.isEmpty() && lavoriInCoda().isEmpty())
                return nuovi.size() == 1 ? nuovi[0] : QString();
            QTest::qWait(200);
        }
        return {};
    }

    QString lavoriInCoda() { return esegui(QStringLiteral("lpstat"), {QStringLiteral("-o")}); }

    // The page of a slip: its paper in landscape, every word in place.
    static void controllaPagina(const QString& pdf, int ricevute) {
        const verifica::Pagina pagina = verifica::leggiPagina(pdf);
        QVERIFY2(pagina.errore.isEmpty(), qPrintable(pagina.errore));
        // cups-pdf puts the landscape page on portrait paper, turned by 90 degrees.
        const double lungo = ricevute == 1 ? 297 : 420;
        const double corto = ricevute == 1 ? 210 : 297;
        const double w = pagina.girata ? pagina.altezza : pagina.larghezza;
        const double h = pagina.girata ? pagina.larghezza : pagina.altezza;
        QVERIFY2(std::abs(w - lungo) < 1 && std::abs(h - corto) < 1,
                 qPrintable(QStringLiteral("pagina di %1 x %2 mm").arg(w).arg(h)));
        const QString diverse =
            verifica::confronta(verifica::paroleAttese(ricevute == 1 ? impaginazioneUnaRicevuta()
                                                                     : impaginazioneDueRicevute(),
                                                       compilato(), true),
                                pagina.parole);
        QVERIFY2(diverse.isEmpty(), qPrintable(diverse));
    }

    // The menu's set-up confirmed on the queue, A4 portrait as a user may leave it.
    void confermaCoda(Programma& prog) {
        prog.d.risposteStampante = {true};
        prog.d.allImpostaStampante = [this](QPrinter& p) {
            p.setOutputFormat(QPrinter::NativeFormat);
            p.setPrinterName(m_coda);
            p.setPageSize(QPageSize(QPageSize::A4));
            p.setPageOrientation(QPageLayout::Portrait);
        };
    }

    // A job handed to the queue straight away, past the program's checks.
    Esito mandaUnFile() {
        QTemporaryFile file;
        if (!file.open() || file.write("%PDF-1.4\n") < 0)
            return Esito::errore(QStringLiteral("file temporaneo"));
        file.close();
        int lavoro = 0;
        const Esito e =
            inviaAllaCoda(m_coda, file.fileName(), QStringLiteral("prova"), {}, &lavoro);
        if (e)
            QProcess::execute(QStringLiteral("cancel"), {QString::number(lavoro)});
        return e;
    }

    // No PDF file written anywhere a print to a file could have gone.
    static void nessunFile(const Programma& prog) {
        QCOMPARE(pdfIn(prog.dati.path()).keys(), QStringList{});
        QCOMPARE(pdfIn(QDir::homePath()).keys(), QStringList{});
    }

private slots:
    void initTestCase() {
        m_casa = std::make_unique<CasaCups>();
        QVERIFY(m_casa->valida());
        const QString perche = trovaCoda();
        if (!perche.isEmpty())
            SENZA_CODA_CUPS(qPrintable(perche));
    }

    void stampaMenu_data() {
        QTest::addColumn<int>("ricevute");
        QTest::newRow("una ricevuta, A4") << 1;
        QTest::newRow("due ricevute, A3") << 2;
    }
    void stampaMenu() {
        QFETCH(int, ricevute);
        Programma prog;
        confermaCoda(prog);
        const QMap<QString, QDateTime> prima = pdfIn(m_cartella);
        prog.stampa(ricevute, true);
        QCOMPARE(prog.d.richiesteStampante, 1);
        QCOMPARE(prog.d.messaggi, {});
        const QString pdf = attendiPdf(prima);
        QVERIFY2(!pdf.isEmpty(), "la coda non ha scritto un PDF entro due minuti");
        controllaPagina(pdf, ricevute);
        nessunFile(prog);
    }

    // A slip for every row of the members' sheet: one job, one page per row, each with its
    // own payer, amount and words.
    void foglioInUnLavoro() {
        Programma prog;
        confermaCoda(prog);
        prog.d.fileDaAprire = {QStringLiteral(TARVESSI_FIXTURES "/foglio/soci.ods")};
        const QMap<QString, QDateTime> prima = pdfIn(m_cartella);
        const QString lavoriPrima =
            esegui(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"),
                                              QStringLiteral("-o"), m_coda});
        bool vista = false;
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<FinestraFoglio*>(QApplication::activeModalWidget());
            QVERIFY(f);
            vista = true;
            f->findChild<QPushButton*>(QStringLiteral("bottoneStampa"))->click();
            f->reject();
        });
        azioneMenu(*prog.w, "mnuffoglio")->trigger();
        QVERIFY(vista);
        QCOMPARE(prog.d.richiesteStampante, 1);
        QCOMPARE(prog.d.messaggi, {});
        const QString pdf = attendiPdf(prima);
        QVERIFY2(!pdf.isEmpty(), "la coda non ha scritto un PDF entro due minuti");
        const QString completati =
            esegui(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"),
                                              QStringLiteral("-o"), m_coda});
        QCOMPARE(completati.count(u'\n') - lavoriPrima.count(u'\n'), 1); // one job
        const QString info = esegui(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+6\n"))),
                 qPrintable(info));
        const QStringList attese[] = {{"Rossi", "Mario", "trentacinque/00", "00184"},
                                      {"Bianchi", "Anna", "cinquanta/00", "Socio", "famiglia"},
                                      {"Esposito", "Niccolò", "quindici/50", "80134"}};
        for (int i = 0; i < 3; ++i) {
            const verifica::Pagina pagina = verifica::leggiPagina(pdf, true, i + 1);
            QVERIFY2(pagina.errore.isEmpty(), qPrintable(pagina.errore));
            QStringList parole;
            for (const verifica::Parola& p : pagina.parole)
                parole << p.testo;
            for (const QString& a : attese[i])
                QVERIFY2(parole.contains(a), qPrintable(a + u' ' + parole.join(u' ')));
        }
    }

    // The sheet's "Stampa" asks the queue first too: stopped, the question, and "No" (the
    // default) sends nothing.
    void foglioCodaFerma() {
        Programma prog;
        confermaCoda(prog);
        QCOMPARE(
            QProcess::execute(QStringLiteral("cupsdisable"),
                              {QStringLiteral("-r"), QStringLiteral("toner esaurito"), m_coda}),
            0);
        auto riparti = qScopeGuard([this] {
            QProcess::execute(QStringLiteral("cupsenable"), {m_coda});
            QProcess::execute(QStringLiteral("cancel"), {QStringLiteral("-a"), m_coda});
        });
        prog.d.fileDaAprire = {QStringLiteral(TARVESSI_FIXTURES "/foglio/soci.xlsx")};
        prog.d.risposte = {false};
        QTimer::singleShot(0, [] {
            auto* f = qobject_cast<FinestraFoglio*>(QApplication::activeModalWidget());
            QVERIFY(f);
            f->findChild<QPushButton*>(QStringLiteral("bottoneStampa"))->click();
            f->reject();
        });
        azioneMenu(*prog.w, "mnuffoglio")->trigger();
        QCOMPARE(prog.d.messaggi.size(), 1);
        QCOMPARE(prog.d.messaggi[0].tipo, QStringLiteral("domanda"));
        QVERIFY2(prog.d.messaggi[0].testo.startsWith(
                     QStringLiteral("La stampante \"%1\" è ferma: toner esaurito.").arg(m_coda)),
                 qPrintable(prog.d.messaggi[0].testo));
        QCOMPARE(prog.d.predefinite, {Dialoghi::Predefinita::no});
        QCOMPARE(lavoriInCoda().count(u'\n'), 0);
    }

    // Options of the printer that would change the page (pages per sheet, a set or a range of
    // pages) stay out of the job: the slip prints whole and in place, and a sheet's batch
    // prints every slip; the status strip says what was not applied.
    void opzioniCheCambianoLaPagina_data() {
        QTest::addColumn<QStringList>("opzioni");
        QTest::newRow("pagine per foglio 2") << QStringList{"number-up", "2"};
        QTest::newRow("pagine da 1 a 1") << QStringList{"page-ranges", "1-1"};
        QTest::newRow("dispari") << QStringList{"page-set", "odd"};
    }
    void opzioniCheCambianoLaPagina() {
        QFETCH(QStringList, opzioni);
        Programma prog;
        confermaCoda(prog);
        const auto imposta = prog.d.allImpostaStampante;
        prog.d.allImpostaStampante = [imposta, opzioni](QPrinter& p) {
            imposta(p);
            // Where Qt's print dialog keeps the options of its "Opzioni" page.
            p.printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00), opzioni);
        };
        QMap<QString, QDateTime> prima = pdfIn(m_cartella);
        prog.stampa(1, true);
        QCOMPARE(prog.d.messaggi, {});
        QString pdf = attendiPdf(prima);
        QVERIFY2(!pdf.isEmpty(), "la coda non ha scritto un PDF entro due minuti");
        controllaPagina(pdf, 1);
        QVERIFY2(etcStato(*prog.w)->text().startsWith(
                     QStringLiteral("Non applicate perché cambierebbero la pagina: ")),
                 qPrintable(etcStato(*prog.w)->text()));

        // The sheet's batch on the same printer: every slip, as the window says.
        prog.d.risposteStampante = {true};
        prog.d.fileDaAprire = {QStringLiteral(TARVESSI_FIXTURES "/foglio/soci.ods")};
        prima = pdfIn(m_cartella);
        QString riepilogo;
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<FinestraFoglio*>(QApplication::activeModalWidget());
            QVERIFY(f);
            f->findChild<QPushButton*>(QStringLiteral("bottoneStampa"))->click();
            riepilogo = f->findChild<QLabel*>(QStringLiteral("riepilogo"))->text();
            f->reject();
        });
        azioneMenu(*prog.w, "mnuffoglio")->trigger();
        pdf = attendiPdf(prima);
        QVERIFY2(!pdf.isEmpty(), "la coda non ha scritto un PDF entro due minuti");
        const QString info = esegui(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+6\n"))),
                 qPrintable(info));
        QCOMPARE(riepilogo, QStringLiteral("Stampati 6 bollettini."));
    }

    // The printer the desktop chose: a default changed with lpoptions while the program runs
    // takes the next print, as long as the user has picked no printer in the program.
    void predefinitaCambiata() {
        const QString altra = m_coda + QStringLiteral("-altra");
        QCOMPARE(QProcess::execute(QStringLiteral("lpadmin"),
                                   {QStringLiteral("-p"), altra, QStringLiteral("-E"),
                                    QStringLiteral("-v"), QStringLiteral("cups-pdf:/") + m_coda,
                                    QStringLiteral("-P"),
                                    QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd")}),
                 0);
        auto togli = qScopeGuard([&] {
            QProcess::execute(QStringLiteral("lpoptions"), {QStringLiteral("-d"), m_coda});
            QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-x"), altra});
        });
        const auto lavori = [](const QString& coda) {
            return esegui(QStringLiteral("lpstat"),
                          {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), coda})
                .count(u'\n');
        };
        Programma prog;
        for (const QString& coda : {altra, m_coda}) {
            QCOMPARE(QProcess::execute(QStringLiteral("lpoptions"), {QStringLiteral("-d"), coda}),
                     0);
            const int primaDi = lavori(coda);
            const QMap<QString, QDateTime> prima = pdfIn(m_cartella);
            prog.stampa(1, false);
            QCOMPARE(prog.d.messaggi, {});
            QVERIFY2(!attendiPdf(prima).isEmpty(), "la coda non ha scritto un PDF");
            QCOMPARE(lavori(coda), primaDi + 1);
        }
    }

    // A key held down on a print button sends one job, however many times it repeats.
    void tastoTenuto_data() {
        QTest::addColumn<int>("tasto");
        QTest::newRow("Invio") << int(Qt::Key_Return);
        QTest::newRow("Spazio") << int(Qt::Key_Space);
    }
    void tastoTenuto() {
        QFETCH(int, tasto);
        Programma prog;
        const auto lavori = [this] {
            return esegui(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"),
                                                     QStringLiteral("-o"), m_coda})
                .count(u'\n');
        };
        const int primi = lavori();
        const QMap<QString, QDateTime> prima = pdfIn(m_cartella);
        auto* bottone = controllo<QPushButton>(*frmINF(*prog.w), "Command3");
        bottone->setFocus();
        const auto k = Qt::Key(tasto);
        const QString testo = tasto == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
        // As a keyboard repeats a key held for two seconds: a press, then repeated presses
        // and releases marked as such, then the one release.
        QKeyEvent premuto(QEvent::KeyPress, k, Qt::NoModifier, testo);
        QApplication::sendEvent(bottone, &premuto);
        for (int i = 0; i < 60; ++i) {
            QKeyEvent su(QEvent::KeyRelease, k, Qt::NoModifier, testo, true);
            QApplication::sendEvent(bottone, &su);
            QKeyEvent giu(QEvent::KeyPress, k, Qt::NoModifier, testo, true);
            QApplication::sendEvent(bottone, &giu);
        }
        QKeyEvent lasciato(QEvent::KeyRelease, k, Qt::NoModifier, testo);
        QApplication::sendEvent(bottone, &lasciato);
        QVERIFY2(!attendiPdf(prima).isEmpty(), "la coda non ha scritto un PDF");
        QTest::qWait(1000);
        QCOMPARE(lavori(), primi + 1);
    }

    // A stopped queue: before anything is sent the user is asked, naming the printer and its
    // reason, "No" by default. "No" sends nothing; "Sì" leaves the slip waiting in the queue,
    // and it prints when the queue starts again.
    void codaFerma_data() {
        QTest::addColumn<bool>("menu");
        QTest::addColumn<bool>("risposta");
        QTest::newRow("bottone, no") << false << false;
        QTest::newRow("bottone, sì") << false << true;
        QTest::newRow("menu, no") << true << false;
        QTest::newRow("menu, sì") << true << true;
    }
    void codaFerma() {
        QFETCH(bool, menu);
        QFETCH(bool, risposta);
        Programma prog;
        if (menu)
            confermaCoda(prog);
        QCOMPARE(
            QProcess::execute(QStringLiteral("cupsdisable"),
                              {QStringLiteral("-r"), QStringLiteral("toner esaurito"), m_coda}),
            0);
        auto riparti = qScopeGuard([this] {
            QProcess::execute(QStringLiteral("cupsenable"), {m_coda});
            QProcess::execute(QStringLiteral("cancel"), {QStringLiteral("-a"), m_coda});
        });
        const QMap<QString, QDateTime> prima = pdfIn(m_cartella);
        prog.d.risposte = {risposta};
        prog.stampa(1, menu);
        QCOMPARE(prog.d.richiesteStampante, menu ? 1 : 0);
        QCOMPARE(prog.d.messaggi.size(), 1);
        QCOMPARE(prog.d.messaggi[0].tipo, QStringLiteral("domanda"));
        QCOMPARE(prog.d.messaggi[0].titolo, QStringLiteral("Conferma di stampa"));
        QCOMPARE(
            prog.d.messaggi[0].testo,
            QStringLiteral("La stampante \"%1\" è ferma: toner esaurito.\nLa stampa resterà in "
                           "coda finché la stampante non riprende a stampare.\n\nStampare "
                           "comunque?")
                .arg(m_coda));
        QCOMPARE(prog.d.predefinite, {Dialoghi::Predefinita::no});
        QCOMPARE(lavoriInCoda().count(u'\n'), risposta ? 1 : 0);
        QTest::qWait(1000);
        QCOMPARE(pdfIn(m_cartella), prima);
        if (!risposta)
            return;
        // The slip waits in the queue: the status strip says so, not that it was printed.
        QCOMPARE(etcStato(*prog.w)->text(),
                 QStringLiteral("Inviato 1 bollettino alla stampante \"%1\", in attesa che "
                                "riprenda.")
                     .arg(m_coda));
        QProcess::execute(QStringLiteral("cupsenable"), {m_coda});
        const QString pdf = attendiPdf(prima);
        QVERIFY2(!pdf.isEmpty(), "la coda ripartita non ha scritto il PDF entro due minuti");
        controllaPagina(pdf, 1);
    }

    // A queue that takes no job: the "ATTENZIONE" box gives the queue's own reason, never
    // CUPS's English, and nothing is sent.
    void codaCheRifiuta_data() {
        QTest::addColumn<bool>("menu");
        QTest::newRow("bottone") << false;
        QTest::newRow("menu") << true;
    }
    void codaCheRifiuta() {
        QFETCH(bool, menu);
        Programma prog;
        if (menu)
            confermaCoda(prog);
        QCOMPARE(
            QProcess::execute(QStringLiteral("cupsreject"),
                              {QStringLiteral("-r"), QStringLiteral("carta esaurita"), m_coda}),
            0);
        auto riapri =
            qScopeGuard([this] { QProcess::execute(QStringLiteral("cupsaccept"), {m_coda}); });
        const QMap<QString, QDateTime> prima = pdfIn(m_cartella);
        prog.stampa(1, menu);
        QCOMPARE(prog.d.messaggi.size(), 1);
        QCOMPARE(prog.d.messaggi[0].tipo, QStringLiteral("avviso"));
        QCOMPARE(prog.d.messaggi[0].titolo, QStringLiteral("ATTENZIONE"));
        QCOMPARE(prog.d.messaggi[0].testo,
                 QStringLiteral("La stampante \"%1\" non accetta stampe: carta esaurita.\n")
                         .arg(m_coda) +
                     NON_STAMPATO);
        QCOMPARE(lavoriInCoda(), QString());
        QTest::qWait(1000);
        QCOMPARE(pdfIn(m_cartella), prima);
        nessunFile(prog);
        // A job that reaches the queue all the same is refused in the same words.
        QCOMPARE(
            mandaUnFile().motivo,
            QStringLiteral("La stampante \"%1\" non accetta stampe: carta esaurita.").arg(m_coda));
    }

    // cupsd not running: the buttons and the menu commands say so and print nothing, without
    // a set-up dialog that could only offer a file, whether the program started before cupsd
    // stopped or after. Once cupsd runs again the next print goes to the queue, never to a
    // file nobody chose.
    void cupsdFermo() {
        Programma primaDelloStop;
        QVERIFY(cupsd("spegni"));
        auto riaccendi = qScopeGuard([this] { cupsd("accendi"); });
        Programma dopoLoStop;
        // A printer made while cupsd is stopped is on a file nobody chose: the set-up shows it.
        dopoLoStop.d.risposteStampante = {false};
        azioneMenu(*dopoLoStop.w, "mnumimpstamp")->trigger();
        QCOMPARE(dopoLoStop.d.stampante->outputFormat(), QPrinter::PdfFormat);
        dopoLoStop.d.richiesteStampante = 0;
        for (Programma* prog : {&primaDelloStop, &dopoLoStop}) {
            for (bool menu : {false, true}) {
                prog->d.messaggi.clear();
                prog->d.risposteStampante = {true};
                prog->stampa(1, menu);
                QCOMPARE(prog->d.richiesteStampante, 0);
                QCOMPARE(prog->d.messaggi.size(), 1);
                QCOMPARE(prog->d.messaggi[0].titolo, QStringLiteral("ATTENZIONE"));
                QCOMPARE(prog->d.messaggi[0].testo, CUPS_SPENTO);
            }
            nessunFile(*prog);
        }

        QCOMPARE(mandaUnFile().motivo,
                 QStringLiteral("Il servizio di stampa (CUPS) non è in funzione."));

        QVERIFY(cupsd("accendi"));
        riaccendi.dismiss();
        for (Programma* prog : {&dopoLoStop, &primaDelloStop}) {
            const QMap<QString, QDateTime> prima = pdfIn(m_cartella);
            prog->d.messaggi.clear();
            prog->stampa(1, false);
            QCOMPARE(prog->d.messaggi, {});
            const QString pdf = attendiPdf(prima);
            QVERIFY2(!pdf.isEmpty(), "la coda non ha scritto il PDF entro due minuti");
            controllaPagina(pdf, 1);
            nessunFile(*prog);
        }
    }
};

QTEST_MAIN(StampaCups)
#include "stampa_cups.moc"
