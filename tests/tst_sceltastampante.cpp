// File > "Imposta stampante" on the program's printer: a cancelled set-up leaves the printer as
// it was; a confirmed one becomes the user's default printer with its settings saved as CUPS
// options, which the printer of the next run takes back. Needs a CUPS queue
// (scripts/cups.sh avvia); under CI (CI=true) a missing queue fails.

#include "cartelladati.h"
#include "casacups.h"
#include "dialoghiprova.h"
#include "print/sceltastampante.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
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
        if (m_coda.isEmpty())
            SENZA_CODA_CUPS("nessuna coda di stampa CUPS: 'scripts/cups.sh avvia'");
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
        SceltaStampante scelta(d);
        QPrinter& p = scelta.stampante();
        destinazione(p, prima);
        scegli(p, QPageSize::A4, QPageLayout::Portrait, 1);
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
        DialoghiProva d;
        {
            SceltaStampante scelta(d);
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

        SceltaStampante dopo(d);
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
};

QTEST_MAIN(TstSceltaStampante)
#include "tst_sceltastampante.moc"
