// Both slips printed through the program's own menu commands into a cups-pdf queue of a cupsd
// of the test's own (scripts/cups.sh, reached through CUPS_SERVER), and read back from the PDF
// it writes: page size, orientation and every word within 0.2 mm of its place.

#include "casacups.h"
#include "print/stampa.h"
#include "stampa/bollettinoprova.h"
#include "stampa/verificapdf.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QPrinterInfo>
#include <QProcess>
#include <QtTest>
#include <cups/cups.h>

namespace {
QString esegui(const QString& programma, const QStringList& argomenti) {
    QProcess p;
    p.start(programma, argomenti);
    if (!p.waitForFinished(20000))
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The PDF files of the queue's folder with their modification times.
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
} // namespace

class StampaCups : public QObject {
    Q_OBJECT
    // The set-up confirmed here saves the queue's options for the user: into a scratch folder,
    // not into the machine's lpoptions.
    std::unique_ptr<CasaCups> m_casa;
    QString m_coda;
    QString m_cartella;

    // Finds the queue of the test's own cupsd (CUPS_SERVER, scripts/cups.sh) and the folder it
    // writes its PDF files into; says why when there is none.
    QString trovaCoda() {
        const QString server = QString::fromLocal8Bit(qgetenv("CUPS_SERVER"));
        if (!server.startsWith(u'/'))
            return QStringLiteral("CUPS_SERVER non indica il cupsd delle prove: la prova di stampa "
                                  "su una coda CUPS richiede 'scripts/cups.sh avvia'");
        m_cartella = QFileInfo(server).path() + QStringLiteral("/pdf");
        m_coda = QPrinterInfo::defaultPrinterName();
        if (m_coda.isEmpty() || !QFileInfo(m_cartella).isDir() ||
            !esegui(QStringLiteral("lpstat"), {QStringLiteral("-v"), m_coda})
                 .contains(QLatin1String("cups-pdf:/")))
            return QStringLiteral("nessuna coda cups-pdf su %1: 'scripts/cups.sh avvia'")
                .arg(server);
        return {};
    }

private slots:
    void initTestCase() {
        m_casa = std::make_unique<CasaCups>();
        QVERIFY(m_casa->valida());
        const QString perche = trovaCoda();
        if (!perche.isEmpty())
            SENZA_CODA_CUPS(qPrintable(perche));
        QVERIFY2(QFileInfo(m_cartella).isDir(), qPrintable(m_cartella));
    }

    void stampaMenu_data() {
        QTest::addColumn<int>("ricevute");
        QTest::newRow("una ricevuta, A4") << 1;
        QTest::newRow("due ricevute, A3") << 2;
    }
    void stampaMenu() {
        QFETCH(int, ricevute);
        Programma prog;
        prog.d.risposteStampante = {true};
        prog.d.allImpostaStampante = [this](QPrinter& p) {
            p.setOutputFormat(QPrinter::NativeFormat);
            p.setPrinterName(m_coda);
            p.setPageSize(QPageSize(QPageSize::A4));
            p.setPageOrientation(QPageLayout::Portrait);
        };
        const QMap<QString, QDateTime> prima = pdfIn(m_cartella);
        prog.stampa(ricevute, true);
        QCOMPARE(prog.d.richiesteStampante, 1);
        QCOMPARE(prog.d.messaggi, {});

        // The queue writes the file when the job is done.
        QString pdf;
        QElapsedTimer attesa;
        attesa.start();
        while (attesa.elapsed() < 120000) {
            QStringList nuovi;
            const QMap<QString, QDateTime> ora = pdfIn(m_cartella);
            for (auto it = ora.cbegin(); it != ora.cend(); ++it)
                if (prima.value(it.key()) != it.value())
                    nuovi << it.key();
            if (!nuovi.isEmpty() &&
                esegui(QStringLiteral("lpstat"), {QStringLiteral("-o"), m_coda}).isEmpty()) {
                QCOMPARE(nuovi.size(), 1);
                pdf = nuovi[0];
                break;
            }
            QTest::qWait(200);
        }
        QVERIFY2(!pdf.isEmpty(), "la coda non ha scritto il PDF entro due minuti");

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

    // A queue that takes no job: the slip is not printed, and the user reads why in the
    // "ATTENZIONE" box, from the menu command as from the button, instead of believing it
    // printed. Then the queue works again: nothing was left waiting in it.
    void codaCheRifiuta_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("menu");
        QTest::addColumn<QString>("motivo"); // what the message must carry
        QTest::newRow("coda che rifiuta i lavori, menu")
            << "rifiuta" << true << "not accepting jobs";
        QTest::newRow("coda che rifiuta i lavori, bottone")
            << "rifiuta" << false << "not accepting jobs";
        QTest::newRow("cupsd non raggiungibile, menu") << "irraggiungibile" << true << "";
    }
    void codaCheRifiuta() {
        QFETCH(QString, caso);
        QFETCH(bool, menu);
        QFETCH(QString, motivo);
        Programma prog;
        auto scegliCoda = [this](QPrinter& p) {
            p.setOutputFormat(QPrinter::NativeFormat);
            p.setPrinterName(m_coda);
        };
        if (caso == QLatin1String("rifiuta")) {
            QCOMPARE(QProcess::execute(QStringLiteral("cupsreject"),
                                       {QStringLiteral("-r"), QStringLiteral("prova"), m_coda}),
                     0);
        }
        auto riapri = [this] {
            QProcess::execute(QStringLiteral("cupsaccept"), {m_coda});
            cupsSetServer(nullptr);
        };
        auto allaFine = qScopeGuard(riapri); // also when a check fails
        prog.d.risposteStampante = {true};
        prog.d.allImpostaStampante = [&](QPrinter& p) {
            scegliCoda(p);
            // As if cupsd had stopped between the set-up and the print: nothing listens there.
            if (caso == QLatin1String("irraggiungibile"))
                cupsSetServer("127.0.0.1:9");
        };
        if (!menu)
            scegliCoda(prog.w->stampante());
        const QMap<QString, QDateTime> prima = pdfIn(m_cartella);
        prog.stampa(1, menu);
        QCOMPARE(prog.d.messaggi.size(), 1);
        QCOMPARE(prog.d.messaggi[0].titolo, QStringLiteral("ATTENZIONE"));
        const QString testo = prog.d.messaggi[0].testo;
        QVERIFY2(testo.startsWith(QStringLiteral("La coda di stampa \"%1\" non ha accettato il "
                                                 "bollettino: ")
                                      .arg(m_coda)),
                 qPrintable(testo));
        QVERIFY2(testo.contains(motivo), qPrintable(testo));
        QVERIFY2(testo.endsWith(QStringLiteral("Il bollettino non è stato stampato.")),
                 qPrintable(testo));
        riapri();
        QVERIFY(esegui(QStringLiteral("lpstat"), {QStringLiteral("-o"), m_coda}).isEmpty());
        QTest::qWait(1000);
        QCOMPARE(pdfIn(m_cartella), prima);
    }
};

QTEST_MAIN(StampaCups)
#include "stampa_cups.moc"
