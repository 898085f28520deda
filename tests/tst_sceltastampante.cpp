// File > "Imposta stampante" on the program's printer: a cancelled set-up leaves the printer as
// it was; a confirmed one becomes the user's default printer with the settings the user made
// saved as CUPS options, which the printer of the next run takes back; a print to a file
// proposes where. What the user is told for each state of a queue. The tests that set a queue
// up need one (scripts/cups.sh avvia); under CI (CI=true) a missing queue fails.

#include "cartelladati.h"
#include "casacups.h"
#include "dialoghiprova.h"
#include "print/codacups.h"
#include "print/dialogostampante.h"
#include "print/sceltastampante.h"
#include "print/stampa.h"
#include "ui/dialoghiqt.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <QtTest>
#include <cups/cups.h>

namespace {
// Where Qt's CUPS print engine keeps the options of the printer's properties in the dialog.
constexpr auto OPZIONI_QT = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The printer's settings the dialog can change, as one text to compare.
QString descrivi(const QPrinter& p) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|")
               .arg(p.outputFormat())
               .arg(p.printerName(), p.outputFileName(), p.pageLayout().pageSize().key())
               .arg(p.pageLayout().orientation())
               .arg(p.duplex())
               .arg(p.copyCount())
               .arg(p.colorMode())
               .arg(p.fullPage()) +
           p.printEngine()->property(OPZIONI_QT).toStringList().join(u',');
}

// What the user picks in the dialog: paper, orientation and copies.
void scegli(QPrinter& q, QPageSize::PageSizeId carta, QPageLayout::Orientation verso, int copie) {
    q.setPageSize(QPageSize(carta));
    q.setPageOrientation(verso);
    q.setCopyCount(copie);
}

QString opzione(const OpzioniSalvate& o, const QByteArray& nome) {
    for (const auto& [n, v] : o)
        if (n == nome)
            return QString::fromUtf8(v);
    return QStringLiteral("<assente>");
}

// Runs `mentre` on Qt's print dialog once it is open, then closes it with OK or Cancel.
void conDialogoAperto(std::function<void(QPrintDialog&)> mentre, bool ok) {
    QTimer::singleShot(0, [mentre, ok] {
        auto* dialogo = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialogo);
        mentre(*dialogo);
        ok ? dialogo->accept() : dialogo->reject();
    });
}

const QString NON_STAMPATO = QStringLiteral("il bollettino non è stato stampato.");
} // namespace

class TstSceltaStampante : public QObject {
    Q_OBJECT
    std::unique_ptr<CasaCups> m_casa;
    std::unique_ptr<CartellaDati> m_dir;
    QString m_coda;

    QByteArray lpoptions() const { return m_casa->lpoptions(); }

private slots:
    void initTestCase() {
        m_casa = std::make_unique<CasaCups>();
        QVERIFY(m_casa->valida());
        const QStringList code = QPrinterInfo::availablePrinterNames();
        m_coda = code.contains(QStringLiteral("tarvessi-pdf")) ? QStringLiteral("tarvessi-pdf")
                 : code.isEmpty()                              ? QString()
                                                               : code.front();
    }
    void init() {
        m_dir = std::make_unique<CartellaDati>();
        QVERIFY(m_dir->valida());
    }

    // What the user reads before a job goes to a queue in each state, and whether it goes: a
    // box when it cannot print, a question ("No" by default) when it would only wait.
    void codaPronta_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("coda");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<bool>("risposta"); // the user's answer to a question
        QTest::addColumn<bool>("va");
        QTest::addColumn<QString>("genere"); // "" for no message
        QTest::addColumn<QString>("testo");
        using T = StatoCoda::Tipo;
        QTest::newRow("pronta") << int(T::pronta) << "ufficio"
                                << "" << false << true << ""
                                << "";
        QTest::newRow("CUPS spento")
            << int(T::cupsSpento) << ""
            << "" << true << false << "avviso"
            << "Il servizio di stampa (CUPS) non è in funzione: il bollettino non è stato "
               "stampato.";
        QTest::newRow("nessuna stampante")
            << int(T::sconosciuta) << ""
            << "" << true << false << "avviso"
            << "Non c'è nessuna stampante installata: il bollettino non è stato stampato.";
        QTest::newRow("coda sparita")
            << int(T::sconosciuta) << "ufficio"
            << "" << true << false << "avviso"
            << "La stampante \"ufficio\" non esiste: il bollettino non è stato stampato.";
        QTest::newRow("rifiuta, con motivo")
            << int(T::rifiuta) << "ufficio"
            << "carta esaurita" << true << false << "avviso"
            << "La stampante \"ufficio\" non accetta stampe: carta esaurita.\nIl bollettino non "
               "è stato stampato.";
        QTest::newRow("rifiuta, senza motivo")
            << int(T::rifiuta) << "ufficio"
            << "" << true << false << "avviso"
            << "La stampante \"ufficio\" non accetta stampe.\nIl bollettino non è stato "
               "stampato.";
        const QString ferma = QStringLiteral(
            "La stampante \"ufficio\" è ferma: toner esaurito.\nLa stampa resterà in coda finché "
            "la stampante non riprende a stampare.\n\nStampare comunque?");
        QTest::newRow("ferma, no") << int(T::ferma) << "ufficio"
                                   << "toner esaurito." << false << false << "domanda" << ferma;
        QTest::newRow("ferma, sì") << int(T::ferma) << "ufficio"
                                   << "toner esaurito" << true << true << "domanda" << ferma;
    }
    void codaPronta() {
        QFETCH(int, tipo);
        QFETCH(QString, coda);
        QFETCH(QString, motivo);
        QFETCH(bool, risposta);
        QFETCH(bool, va);
        QFETCH(QString, genere);
        QFETCH(QString, testo);
        DialoghiProva d;
        d.risposte = {risposta};
        QCOMPARE(::codaPronta(d, {StatoCoda::Tipo(tipo), coda, motivo}, NON_STAMPATO), va);
        if (genere.isEmpty()) {
            QCOMPARE(d.messaggi, {});
            return;
        }
        QCOMPARE(d.messaggi.size(), 1);
        QCOMPARE(d.messaggi[0].tipo, genere);
        QCOMPARE(d.messaggi[0].testo, testo);
        if (genere == QLatin1String("domanda")) {
            QCOMPARE(d.messaggi[0].titolo, QStringLiteral("Conferma di stampa"));
            QCOMPARE(d.predefinite, {Dialoghi::Predefinita::no});
        } else {
            QCOMPARE(d.messaggi[0].titolo, QStringLiteral("ATTENZIONE"));
        }
    }

    // A queue's reason in the user's words: the admin's message as it is, never the English
    // cupsd writes when there is none; else the reasons that hold jobs up, in Italian.
    void motivoCoda_data() {
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QStringList>("ragioni");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<bool>("bloccano");
        QTest::newRow("messaggio dell'amministratore")
            << " carta esaurita " << QStringList{"paused"} << "carta esaurita" << true;
        QTest::newRow("rifiuto senza motivo")
            << "Rejecting Jobs" << QStringList{"none"} << "" << false;
        QTest::newRow("fermata senza motivo") << "Paused" << QStringList{"paused"} << "" << true;
        QTest::newRow("carta finita")
            << "" << QStringList{"media-empty-error"} << "carta esaurita" << true;
        QTest::newRow("due guasti")
            << "" << QStringList{"media-jam", "door-open-error", "media-jam-error"}
            << "carta inceppata, sportello aperto" << true;
        QTest::newRow("solo avvisi")
            << "" << QStringList{"toner-low-warning", "offline-report", "media-empty-report"} << ""
            << false;
        QTest::newRow("sconosciuta") << "" << QStringList{"other-error"} << "" << false;
    }
    void motivoCoda() {
        QFETCH(QString, messaggio);
        QFETCH(QStringList, ragioni);
        QFETCH(QString, motivo);
        QFETCH(bool, bloccano);
        QCOMPARE(::motivoCoda(messaggio, ragioni), motivo);
        QCOMPARE(ragioniBloccano(ragioni), bloccano);
    }

    // A print to a file proposes the documents folder and the slip file's name with ".pdf"
    // (the home folder when there is no documents folder), never the data folder; the real
    // dialog shows it, or the file the user chose before.
    void pdfProposto_data() {
        QTest::addColumn<QString>("bollettino");
        QTest::addColumn<bool>("documenti");
        QTest::addColumn<QString>("proposto"); // under the home folder
        QTest::newRow("nessun bollettino") << "" << true << "Documents/bollettino.pdf";
        QTest::newRow("dal file del bollettino")
            << "/altrove/rata marzo.trv" << true << "Documents/rata marzo.pdf";
        QTest::newRow("senza cartella dei documenti") << "/altrove/rata.trv" << false << "rata.pdf";
    }
    void pdfProposto() {
        QFETCH(QString, bollettino);
        QFETCH(bool, documenti);
        QFETCH(QString, proposto);
        const QDir casa = QDir::home();
        if (documenti)
            QVERIFY(casa.mkpath(QStringLiteral("Documents")));
        else
            QVERIFY(QDir(casa.filePath(QStringLiteral("Documents"))).removeRecursively());
        DialoghiProva d;
        SceltaStampante scelta(d, d.dialogoStampante());
        scelta.usaFileBollettino([bollettino] { return bollettino; });
        QVERIFY(!scelta.imposta());
        QCOMPARE(d.pdfProposti, QStringList{casa.filePath(proposto)});

        // The real dialog: its file field shows the proposal, not print.pdf in the data folder.
        QPrinter& p = scelta.stampante();
        p.setOutputFormat(QPrinter::NativeFormat);
        QString campo;
        const auto leggiCampo = [&campo](QPrintDialog& dialogo) {
            auto* file = dialogo.findChild<QLineEdit*>(QStringLiteral("filename"));
            QVERIFY(file);
            campo = file->text();
        };
        conDialogoAperto(leggiCampo, false);
        QVERIFY(!dialogoImpostaStampante(p, casa.filePath(proposto), nullptr));
        QCOMPARE(campo, casa.filePath(proposto));
        // A file chosen before stays the one shown.
        const QString scelto = m_dir->filePath(QStringLiteral("scelto.pdf"));
        p.setOutputFileName(scelto);
        conDialogoAperto(leggiCampo, false);
        QVERIFY(!dialogoImpostaStampante(p, casa.filePath(proposto), nullptr));
        QCOMPARE(campo, scelto);
    }

    // Whatever the user changed in the dialog before "Annulla" is gone: the next print and the
    // next set-up find the printer as it was, and CUPS is untouched.
    void annullaLasciaComEra_data() {
        QTest::addColumn<QString>("prima"); // where the printer prints before the dialog
        QTest::addColumn<QString>("dopo");  // where the user turns it in the dialog
        QTest::newRow("da file PDF a una coda") << "file"
                                                << "coda";
        QTest::newRow("da una coda a file PDF") << "coda"
                                                << "file";
        QTest::newRow("la stessa coda") << "coda"
                                        << "coda";
    }
    void annullaLasciaComEra() {
        if (m_coda.isEmpty())
            SENZA_CODA_CUPS("nessuna coda di stampa CUPS: 'scripts/cups.sh avvia'");
        QFETCH(QString, prima);
        QFETCH(QString, dopo);
        const QString pdf = m_dir->filePath(QStringLiteral("prova.pdf"));
        const auto destinazione = [&](QPrinter& q, const QString& dove) {
            if (dove == "file") {
                q.setOutputFormat(QPrinter::PdfFormat);
                q.setOutputFileName(pdf);
            } else {
                q.setOutputFormat(QPrinter::NativeFormat);
                q.setPrinterName(m_coda);
            }
        };
        DialoghiProva d;
        SceltaStampante scelta(d, d.dialogoStampante());
        QPrinter& p = scelta.stampante();
        // The printer as an earlier set-up of this run left it.
        d.risposteStampante = {true};
        d.allImpostaStampante = [&](QPrinter& q) {
            destinazione(q, prima);
            scegli(q, QPageSize::A4, QPageLayout::Portrait, 1);
        };
        QVERIFY(scelta.imposta());
        const QString comEra = descrivi(p);
        const QByteArray impostazioni = lpoptions();

        QStringList aperture;
        d.risposteStampante = {false, false};
        d.allImpostaStampante = [&](QPrinter& q) {
            aperture << descrivi(q);
            destinazione(q, dopo);
            scegli(q, QPageSize::A5, QPageLayout::Landscape, 3);
            // and the printer's own properties, where the destination has them
            q.printEngine()->setProperty(OPZIONI_QT, QStringList{"print-quality", "3"});
            QVERIFY(descrivi(q) != comEra);
        };
        QVERIFY(!scelta.imposta());
        QCOMPARE(descrivi(p), comEra);
        QVERIFY(!scelta.imposta());
        QCOMPARE(aperture, QStringList(2, comEra)); // the dialog opens again on the old printer
        QCOMPARE(lpoptions(), impostazioni);
        QCOMPARE(d.messaggi, QList<DialoghiProva::Messaggio>{});
    }

    // OK saves the queue as the default and the settings as its options; a new printer (the
    // next run) starts on that queue with those settings.
    void confermaSalvaLeOpzioni() {
        if (m_coda.isEmpty())
            SENZA_CODA_CUPS("nessuna coda di stampa CUPS: 'scripts/cups.sh avvia'");
        DialoghiProva d;
        {
            SceltaStampante scelta(d, d.dialogoStampante());
            d.risposteStampante = {true};
            d.allImpostaStampante = [&](QPrinter& q) {
                q.setPrinterName(m_coda);
                scegli(q, QPageSize::A5, QPageLayout::Landscape, 2);
            };
            QVERIFY(scelta.imposta());
            QCOMPARE(scelta.stampante().pageLayout().pageSize().id(), QPageSize::A5);
        }
        QVERIFY(lpoptions().contains("Default " + m_coda.toUtf8()));
        QCOMPARE(QPrinterInfo::defaultPrinterName(), m_coda);
        // What every CUPS program of the user now reads for that queue.
        cups_dest_t* dest =
            cupsGetNamedDest(CUPS_HTTP_DEFAULT, m_coda.toUtf8().constData(), nullptr);
        QVERIFY(dest);
        const auto valore = [dest](const char* nome) {
            const char* v = cupsGetOption(nome, dest->num_options, dest->options);
            return QString::fromUtf8(v ? v : "<assente>");
        };
        QCOMPARE(valore("media"), QStringLiteral("A5"));
        QCOMPARE(valore("orientation-requested"), QStringLiteral("4"));
        QCOMPARE(valore("copies"), QStringLiteral("2"));
        QCOMPARE(valore("sides"), QStringLiteral("one-sided"));
        cupsFreeDests(1, dest);
        QCOMPARE(opzione(opzioniDi(m_coda), "media"), QStringLiteral("A5"));

        SceltaStampante dopo(d, d.dialogoStampante());
        QPrinter& p = dopo.stampante();
        QCOMPARE(p.printerName(), m_coda);
        QCOMPARE(p.pageLayout().pageSize().id(), QPageSize::A5);
        QCOMPARE(p.pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(p.copyCount(), 2);

        // Another set-up back to A4 portrait, one copy: the saved options follow.
        d.risposteStampante = {true};
        d.allImpostaStampante = [](QPrinter& q) {
            scegli(q, QPageSize::A4, QPageLayout::Portrait, 1);
        };
        QVERIFY(dopo.imposta());
        const OpzioniSalvate o = opzioniDi(m_coda);
        QCOMPARE(opzione(o, "media"), QStringLiteral("A4"));
        QCOMPARE(opzione(o, "orientation-requested"), QStringLiteral("3"));
        QCOMPARE(opzione(o, "copies"), QStringLiteral("1"));
    }

    // OK in the real dialog saves for the queue only what the user sets there: paper,
    // orientation, sides, copies. The dialog's other fields (an empty billing text, a job
    // priority, banner pages) are no choice of the user's and stay out of lpoptions, where
    // every later job of every program would carry them.
    void confermaSalvaSoloLeScelte() {
        if (m_coda.isEmpty())
            SENZA_CODA_CUPS("nessuna coda di stampa CUPS: 'scripts/cups.sh avvia'");
        DialoghiQt d;
        SceltaStampante scelta(d, [](QPrinter& p, const QString& pdfProposto) {
            return dialogoImpostaStampante(p, pdfProposto, nullptr);
        });
        scelta.stampante().setPrinterName(m_coda);
        conDialogoAperto([](QPrintDialog&) {}, true);
        QVERIFY(scelta.imposta());
        // The line of the queue in the user's lpoptions, and its options one by one.
        QStringList opzioni;
        for (const QByteArray& riga : lpoptions().split('\n')) {
            QList<QByteArray> parole = riga.split(' ');
            if (parole.size() < 2 || parole[1] != m_coda.toUtf8())
                continue;
            for (qsizetype i = 2; i < parole.size(); ++i)
                opzioni << QString::fromUtf8(parole[i]);
        }
        QVERIFY2(lpoptions().contains("Default " + m_coda.toUtf8()), lpoptions());
        const QStringList ammesse = {"media", "orientation-requested", "sides", "copies"};
        for (const QString& o : opzioni) {
            const QString nome = o.section(u'=', 0, 0);
            QVERIFY2(ammesse.contains(nome) && !o.section(u'=', 1).isEmpty(), qPrintable(o));
        }
        // What the saved options give back on the next run's printer.
        QCOMPARE(opzione(opzioniDi(m_coda), "job-billing"), QStringLiteral("<assente>"));
    }

    // A print to the file chosen in the set-up never replaces a file unasked: the set-up's own
    // dialog asked for the first print, every later one asks again, "No" by default.
    void fileSostituitoSoloChiedendo() {
        DialoghiProva d;
        SceltaStampante scelta(d, d.dialogoStampante());
        const QString file = m_dir->filePath(QStringLiteral("scelto.pdf"));
        d.risposteStampante = {true};
        d.allImpostaStampante = [&file](QPrinter& q) {
            q.setOutputFormat(QPrinter::PdfFormat);
            q.setOutputFileName(file);
        };
        QVERIFY(scelta.imposta());
        QVERIFY(scelta.suFileScelto());
        QFile scritto(file);
        QVERIFY(scritto.open(QIODevice::WriteOnly));
        scritto.close();
        const Impaginazione& imp = impaginazioneUnaRicevuta();
        QVERIFY(scelta.pronta(imp, NON_STAMPATO));
        QCOMPARE(d.messaggi.size(), 0);
        for (bool risposta : {false, true}) {
            d.messaggi.clear();
            d.predefinite.clear();
            d.risposte = {risposta};
            QCOMPARE(scelta.pronta(imp, NON_STAMPATO), risposta);
            QCOMPARE(d.messaggi.size(), 1);
            QCOMPARE(d.messaggi[0].tipo, QStringLiteral("domanda"));
            QCOMPARE(d.messaggi[0].titolo, QStringLiteral("Conferma di sostituzione"));
            QVERIFY2(d.messaggi[0].testo.contains(QDir::toNativeSeparators(file)),
                     qPrintable(d.messaggi[0].testo));
            QCOMPARE(d.predefinite, {Dialoghi::Predefinita::no});
        }
        // A file that is not there is simply written.
        QVERIFY(QFile::remove(file));
        d.messaggi.clear();
        QVERIFY(scelta.pronta(imp, NON_STAMPATO));
        QCOMPARE(d.messaggi.size(), 0);
    }

    // The real dialog on a printer the user set to print to a file opens on that file, not on
    // the first queue, so that OK keeps printing to the file (and asks before replacing it).
    void dialogoRiapreSulFile() {
        if (m_coda.isEmpty())
            SENZA_CODA_CUPS("nessuna coda di stampa CUPS: 'scripts/cups.sh avvia'");
        QPrinter p(QPrinter::HighResolution);
        const QString file = m_dir->filePath(QStringLiteral("scelto.pdf"));
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(file);
        QString scelta, campo;
        conDialogoAperto(
            [&](QPrintDialog& dialogo) {
                auto* code = dialogo.findChild<QComboBox*>(QStringLiteral("printers"));
                auto* nome = dialogo.findChild<QLineEdit*>(QStringLiteral("filename"));
                QVERIFY(code && nome);
                QCOMPARE(code->currentIndex(), code->count() - 1); // "Stampa su file (PDF)"
                campo = nome->text();
            },
            true);
        QVERIFY(dialogoImpostaStampante(p, QStringLiteral("/altrove/proposto.pdf"), nullptr));
        QCOMPARE(campo, file);
        QCOMPARE(p.outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(p.outputFileName(), file);
    }
};

QTEST_MAIN(TstSceltaStampante)
#include "tst_sceltastampante.moc"
