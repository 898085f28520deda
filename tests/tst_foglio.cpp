// A slip for every row of a spreadsheet: reading workbooks, checking every cell with the form's
// rules, the window before printing, one PDF and one PDF per row; the import of workbooks.

#include "archives/elencocsv.h"
#include "cartelladati.h"
#include "print/anteprima.h"
#include "print/dafoglio.h"
#include "print/dafoglio_ui.h"
#include "print/lavorointerrotto.h"
#include "print/stampa.h"
#include "print/stampanteqt.h"
#include "slip/filtri.h"
#include "stampa/bollettinoprova.h"
#include "storage/foglio.h"

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <quazip.h>
#include <quazipfile.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// TARVESSI_FIXTURES has to be a string literal defined by the build, because it is joined to
// "/foglio/" at compile time inside QStringLiteral; a variable would not compile here.
QString fixture(const QString& nome) {
    return QStringLiteral(TARVESSI_FIXTURES "/foglio/") + nome;
}

// A zip archive of the given parts, as a workbook is.
QByteArray zip(const QList<QPair<QString, QByteArray>>& parti) {
    // The archive is built in memory. An empty array comes back when the archive or one of its
    // entries cannot be opened.
    QBuffer dati;
    QuaZip z(&dati);
    if (!z.open(QuaZip::mdCreate))
        return {};
    for (const auto& [nome, contenuto] : parti) {
        QuaZipFile f(&z);
        // QuaZip writes one entry at a time, so each entry is closed at the end of its turn before
        // the next one opens.
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(nome)))
            return {};
        f.write(contenuto);
        f.close();
    }
    // Closing writes the zip's central directory at the end of the buffer. The bytes must be taken
    // after this call, or readers would find no list of entries.
    z.close();
    return dati.data();
}

// An .xlsx of one sheet whose <sheetData> is `righe`, with `stringhe` as its shared strings.
QByteArray xlsx(const QByteArray& righe, const QByteArray& stringhe = {}) {
    // Both namespaces are needed: the default one for the sheet's own elements, and the r prefix
    // for the r:id attribute that ties a sheet to its relationship.
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                          "relationships\"";
    // The ids and part names are deliberately unlike the usual sheet1.xml, so a reader has to go
    // from workbook.xml through the relationships to the part. The two targets also differ in
    // form: the sheet's is relative to xl/, while the shared strings' is absolute, from the root
    // of the archive.
    QList<QPair<QString, QByteArray>> parti = {
        {QStringLiteral("xl/workbook.xml"),
         "<workbook " + ns +
             "><sheets><sheet name=\"Soci\" sheetId=\"1\" r:id=\"rId7\"/>"
             "</sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/worksheet\" Target=\"worksheets/foglio.xml\"/>"
         "<Relationship Id=\"rId8\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/sharedStrings\" Target=\"/xl/stringhe.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/foglio.xml"),
         "<worksheet " + ns + "><sheetData>" + righe + "</sheetData></worksheet>"},
    };
    // With no shared strings the part is left out, yet the relationship rId8 still names it. A
    // reader must cope with that: troppeRighe builds its workbook this way and expects the message
    // about size, not one about a missing part.
    if (!stringhe.isEmpty())
        parti << qMakePair(QStringLiteral("xl/stringhe.xml"),
                           "<sst " + ns + ">" + stringhe + "</sst>");
    return zip(parti);
}

// An .ods whose first table holds `righe`; a second table after it must not be read.
QByteArray ods(const QByteArray& righe, const QByteArray& manifesto = {}) {
    const QByteArray contenuto =
        "<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
        "<office:spreadsheet><table:table table:name=\"Soci\">" +
        righe +
        "</table:table><table:table table:name=\"Altro\"><table:table-row><table:table-cell "
        "office:value-type=\"string\"><text:p>altro</text:p></table:table-cell></table:table-row>"
        "</table:table></office:spreadsheet></office:body></office:document-content>";
    QList<QPair<QString, QByteArray>> parti = {
        {QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
        {QStringLiteral("content.xml"), contenuto}};
    // The manifest is written when a test gives one. Only the encrypted case of fileNonLeggibili
    // does; the other .ods files built here have none and must still open.
    if (!manifesto.isEmpty())
        parti << qMakePair(QStringLiteral("META-INF/manifest.xml"), manifesto);
    return zip(parti);
}

// The form as the user left it: the account and its holder, which the sheet does not have.
Versamento modulo() {
    // The surname MODULO and the amount 99 are there to be recognised if they leak: payer and
    // amount must come from the sheet, and cartelleLibreOffice checks that no slip bears that
    // surname. Account and holder are the values a slip may borrow when the sheet has no column
    // for them.
    Versamento v;
    v[Campo::conto] = QStringLiteral("001234567890");
    v[Campo::intestato1] = QStringLiteral("CIRCOLO CULTURALE IL PONTE");
    v[Campo::intestato2] = QStringLiteral("VIA DEL PONTE 4 - SAMONE");
    v[Campo::cognome] = QStringLiteral("MODULO");
    v[Campo::importo] = QStringLiteral("99");
    return v;
}

// What a slip prints, field by field, with the amount as the print reads it.
QStringList stampato(const Versamento& v) {
    // The amount is reduced to its figures before the cents, so 35,5 and 35,50 compare equal. The
    // cents are not lost to the comparison, since the amount in words is a field of its own and
    // ends with them, as in quindici/50.
    QStringList campi;
    for (int i = 0; i < NUM_CAMPI; ++i) {
        const Campo c = static_cast<Campo>(i);
        campi << (c == Campo::importo ? parteIntera(v[c]) : v[c]);
    }
    return campi;
}

QString testoPdf(const QString& pdf, int pagina = 1) {
    // First and last page are the same number, so the text is that of one page, sent to standard
    // output by the final dash. If pdftotext cannot start, the result is an empty string and the
    // caller's contains() checks fail.
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
             QString::number(pagina), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int paginePdf(const QString& pdf) {
    // When pdfinfo is absent or refuses the file there is no match, captured(1) is empty and
    // toInt() gives 0, so a failure shows up as a wrong page count.
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished();
    const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    return re.match(QString::fromUtf8(p.readAllStandardOutput())).captured(1).toInt();
}

const QList<int> RIGHE_BUONE = {2, 3, 4, 5, 8, 10};

} // namespace

// Qt Test runs the private slots in the order they are declared and pairs a slot with the one of
// the same name ending in _data, calling it once per row of data. A renamed test needs its data
// slot renamed with it.
class TstFoglio : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the first test. The path has to be set before a QSettings
    // object is created, because setPath does not affect objects that already exist.
    void initTestCase() {
        // Remembered choices go to a folder of the test's own, never the user's.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    }
    // Called by Qt Test before each test and each data row. Without the clearing, the column made
    // unused in sceltaFoglioEColonne, or the last folder, could carry over into a later window
    // test and change what it opens with.
    void init() { QSettings(QStringLiteral("tarvessi"), QStringLiteral("tarvessi")).clear(); }

    // Workbooks as LibreOffice saves them (tests/fixtures/foglio/crea_cartelle.py): the sheet
    // read, the slips a user expects, the rows left out and said.
    void cartelleLibreOffice_data() {
        // The values streamed into each row below must follow the order and the exact types of
        // these columns, since Qt Test checks them at run time, not when compiling. Lines are
        // those of the sheet, counted from 1, not positions in the list of slips.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("foglio");
        QTest::addColumn<QStringList>("fogli");
        QTest::addColumn<QStringList>("bollettini"); // line|payer|amount|reasons
        QTest::addColumn<QList<int>>("rifiutate");
        QTest::addColumn<QList<int>>("totali");
        QTest::addColumn<int>("nascoste");
        QTest::addColumn<int>("fuoriFiltro");
        QTest::addColumn<int>("intestazione");
        const QStringList rate = {"4|Rossi Mario|35,50|Rata condominiale / 31/03/2024",
                                  "5|Bianchi Anna|33,33|Rata condominiale / 31/03/2024",
                                  "6|Esposito Niccolò|35,50|Rata condominiale / 30/06/2024"};
        const QStringList condominio = {"2|Rossi Mario|120,00|Rata 1/2024",
                                        "4|Verdi Ugo|95,50|Rata 1/2024",
                                        "5|Neri Luca|110,00|Rata 2/2024"};
        // These add up to 123,00 + 83,00 + 98,50 = 304,50, the total that sceltaFoglioEColonne
        // expects in the window's summary. The month in the reason goes with the tab: the same
        // test reads "Rata di gennaio 2026" after moving to Gennaio.
        const QStringList marzo = {"2|Rossi Mario|123,00|Rata di marzo 2026",
                                   "3|Bianchi Anna|83,00|Rata di marzo 2026",
                                   "4|Verdi Ugo|98,50|Rata di marzo 2026"};
        // The same expectations serve both formats, so a difference between the .xlsx and the .ods
        // reader shows as one failing row of a pair.
        for (const char* e : {"xlsx", "ods"}) {
            const QString x = QString::fromLatin1(e);
            QTest::addRow("anni %s", e)
                << "anni." + x << "2026" << QStringList{"2026"}
                << QStringList{"2|Rossi Mario|35,00|Quota 2026", "3|Bianchi Anna|50,00|Quota 2026"}
                << QList<int>{} << QList<int>{} << 0 << 0 << 1;
            QTest::addRow("mesi %s", e)
                << "mesi." + x << "Marzo" << QStringList{"Gennaio", "Febbraio", "Marzo", "Aprile"}
                << marzo << QList<int>{} << QList<int>{5} << 0 << 0 << 1;
            QTest::addRow("quote %s", e)
                << "quote." + x << "Rate" << QStringList{"Rate"} << rate
                << QList<int>{7, 8, 9, 10, 11} << QList<int>{12} << 0 << 0 << 3;
            QTest::addRow("condominio %s", e)
                << "condominio." + x << "Condominio" << QStringList{"Condominio"} << condominio
                << QList<int>{} << QList<int>{} << 3 << 1 << 1;
        }
        // The CSV LibreOffice saves of the same sheet by default: the same slips.
        QTest::newRow("quote csv") << "quote.csv" << QString() << QStringList{} << rate
                                   << QList<int>{7, 8, 9, 10, 11} << QList<int>{12} << 0 << 0 << 3;
    }
    void cartelleLibreOffice() {
        QFETCH(QString, file);
        QFETCH(QString, foglio);
        QFETCH(QStringList, fogli);
        QFETCH(QStringList, bollettini);
        QFETCH(QList<int>, rifiutate);
        QFETCH(QList<int>, totali);
        QFETCH(int, nascoste);
        QFETCH(int, fuoriFiltro);
        QFETCH(int, intestazione);
        // preparaFoglio takes the bytes, the file's name, the form to borrow from and the plan to
        // fill. The form is passed even where the sheet has its own account, so that the checks
        // below can tell which of the two won.
        PianoFoglio piano;
        const Esito e = preparaFoglio(leggi(fixture(file)), file, modulo(), piano);
        QVERIFY2(e, qPrintable(e.motivo));
        QCOMPARE(piano.foglio, foglio);
        QCOMPARE(piano.fogli, fogli);
        // Success and an empty "bloccante" are two separate conditions: a sheet may be read well
        // and still have something that holds back the whole batch, so both are checked before
        // looking at the slips.
        QVERIFY2(piano.bloccante.isEmpty(), qPrintable(piano.bloccante));
        QStringList visti;
        for (const BollettinoDaRiga& b : piano.bollettini) {
            const Versamento& v = b.versamento;
            // The slash is added when there is a second reason, so "Quota 2026" stays without a
            // trailing separator and matches the expected text.
            QString causale = v[Campo::causale1];
            if (!v[Campo::causale2].isEmpty())
                causale += " / " + v[Campo::causale2];
            // The three texts go into one arg() call so that they are put in together. With
            // chained calls, a percent sign and a digit inside a name or a reason would be taken
            // for a placeholder.
            visti << QStringLiteral("%1|%2|%3|%4")
                         .arg(b.linea)
                         .arg(nominativo(v), v[Campo::importo], causale);
        }
        QCOMPARE(visti, bollettini);
        QList<int> linee;
        for (const RigaScartata& r : piano.rifiutate)
            linee << r.linea;
        QCOMPARE(linee, rifiutate);
        QCOMPARE(piano.totali, totali);
        QCOMPARE(piano.nascoste, nascoste);
        QCOMPARE(piano.fuoriFiltro, fuoriFiltro);
        QCOMPARE(piano.lineaIntestazione, intestazione);
        // These checks depend on the sheet: "condominio" brings its own holder and leaves the
        // second holder line empty, while the others have no such column and take it from the
        // form. A holder from the sheet must not be mixed with the form's second line.
        for (const BollettinoDaRiga& b : piano.bollettini) {
            const Versamento& v = b.versamento;
            // The payer never from the form; a CAP that lost its zeros gets them back.
            QVERIFY(v[Campo::cognome] != "MODULO");
            if (file.startsWith("quote") && b.linea < 6)
                QCOMPARE(v[Campo::cap], "00184");
            if (file.startsWith("quote"))
                QCOMPARE(v[Campo::localita], b.linea == 6 ? "Napoli" : "Roma");
            // The account as the sheet shows it, its holder from the sheet too.
            if (file.startsWith("condominio")) {
                QCOMPARE(v[Campo::conto], "001234567890");
                QCOMPARE(v[Campo::intestato1], "CONDOMINIO VIA ROMA 12");
                QCOMPARE(v[Campo::intestato2], QString()); // not the form's
            } else {
                QCOMPARE(v[Campo::conto], "001234567890");
                QCOMPARE(v[Campo::intestato1], "CIRCOLO CULTURALE IL PONTE");
            }
        }
        // Each refused amount with its own reason.
        if (file.startsWith("quote")) {
            const QStringList motivi = {"è zero", "è una percentuale", "errore nella formula",
                                        "arrotondarlo al centesimo", "è negativo"};
            for (int i = 0; i < motivi.size(); ++i)
                QVERIFY2(piano.rifiutate[i].motivo.contains(motivi[i]),
                         qPrintable(piano.rifiutate[i].motivo));
        }
    }

    // "Nuovo bollettino", then a sheet with no account: nothing can print, and the window says
    // that the account and its holder are missing.
    void senzaContoNeIntestatario() {
        // The new slip empties the form first. Otherwise the slip the program starts with would
        // lend its account and holder, as finestraDalMenu shows, and nothing would be missing.
        Programma p;
        azioneMenu(*p.w, "mnufnuovo")->trigger();
        p.d.fileDaAprire = {fixture("quote.ods")};
        bool vista = false;
        // The timer is set before the menu action because trigger() does not return while the
        // modal window is open. The zero delay makes the checks run inside the window's own event
        // loop, and reject() at the end lets trigger() return. The flag "vista" catches the case
        // where no window ever opened and the checks were skipped.
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<FinestraFoglio*>(QApplication::activeModalWidget());
            QVERIFY(f);
            vista = true;
            const QString avviso = f->findChild<QLabel*>("avviso")->text();
            QVERIFY2(avviso.contains("mancano il numero di conto e il suo intestatario"),
                     qPrintable(avviso));
            for (const char* b :
                 {"bottoneAnteprima", "bottoneStampa", "bottonePdf", "bottonePdfPerRiga"})
                QVERIFY(!f->findChild<QPushButton*>(b)->isEnabled());
            QVERIFY(f->findChild<QLabel*>("riepilogo")->text().contains(": 0 bollettini"));
            f->reject();
        });
        azioneMenu(*p.w, "mnuffoglio")->trigger();
        QVERIFY(vista);
        // The missing account is told inside the window, so no message box may have been shown as
        // well.
        QCOMPARE(p.d.messaggi.size(), 0);
    }

    // The window on a workbook of month tabs: the selected month first, named in the title and
    // the summary; another month chosen; a column made "non usata" says what is missing, and
    // the choice comes back for a sheet with the same header. The open dialog starts in the
    // documents, then in the folder of the last sheet, never in the data folder.
    void sceltaFoglioEColonne() {
        Programma p;
        const QString mesi = fixture("mesi.xlsx");
        // The menu is used twice on the same workbook, so the fake dialogs are given the file
        // twice, one for each opening.
        p.d.fileDaAprire = {mesi, mesi};
        int volta = 0;
        // One function serves both openings, and "volta" tells them apart: the first changes the
        // columns, the second checks what was remembered. The final count of 2 proves that both
        // windows were seen.
        const auto guarda = [&] {
            auto* f = qobject_cast<FinestraFoglio*>(QApplication::activeModalWidget());
            QVERIFY(f);
            ++volta;
            auto* fogli = f->findChild<QComboBox*>("foglio");
            auto* riepilogo = f->findChild<QLabel*>("riepilogo");
            auto* tabella = f->findChild<QTableWidget*>("bollettini");
            auto* avviso = f->findChild<QLabel*>("avviso");
            QVERIFY(fogli && fogli->isVisibleTo(f));
            if (volta == 1) {
                QCOMPARE(fogli->currentText(), "Marzo");
                QCOMPARE(f->windowTitle(), "Bollettini da mesi.xlsx, foglio «Marzo»");
                QVERIFY2(riepilogo->text().startsWith("mesi.xlsx, foglio «Marzo»: 3 bollettini, "
                                                      "totale 304,50 €."),
                         qPrintable(riepilogo->text()));
                QVERIFY(riepilogo->text().contains("Riga 5 dei totali non stampata."));
                // The table is read straight after the change of tab, so picking a sheet has to
                // rebuild the slips before setCurrentText returns. Column 7 holds the reasons and
                // column 5 the amount.
                fogli->setCurrentText("Gennaio");
                QCOMPARE(tabella->item(0, 7)->text(), "Rata di gennaio 2026");
                QCOMPARE(tabella->item(0, 5)->text(), "121,00");
                // "Importo" made unused: said once, nothing to print.
                auto* importo = f->findChild<QComboBox*>("uso3");
                // The check makes sure that this box is the amount's before it is changed. Entry 0
                // is "non usata", the text the second opening finds in the same box.
                QCOMPARE(importo->currentText(), "importo");
                importo->setCurrentIndex(0);
                // This waits in the event loop until the notice appears, up to Qt Test's time
                // limit, so the test does not require it at once. The checks after it rely on that
                // wait: with no amount column there are no slips left and printing is off.
                QTRY_VERIFY2(avviso->text().contains("nessuna colonna del foglio dà l'importo"),
                             qPrintable(avviso->text()));
                QVERIFY(!f->findChild<QPushButton*>("bottoneStampa")->isEnabled());
                QCOMPARE(tabella->rowCount(), 0);
            } else {
                // Same header: the unused column is remembered.
                QCOMPARE(f->findChild<QComboBox*>("uso3")->currentText(), "non usata");
                QVERIFY(avviso->isVisibleTo(f));
            }
            f->reject();
        };
        // A single-shot timer fires once, so it has to be set again before the second opening.
        QTimer::singleShot(0, guarda);
        azioneMenu(*p.w, "mnuffoglio")->trigger();
        QTimer::singleShot(0, guarda);
        azioneMenu(*p.w, "mnuffoglio")->trigger();
        QCOMPARE(volta, 2);
        // "cartelle" has one starting folder per open dialog. The first must not be the current
        // directory; the second must be the folder the workbook was opened from.
        QCOMPARE(p.d.cartelle.size(), 2);
        QVERIFY(p.d.cartelle[0] != QDir::currentPath());
        QCOMPARE(p.d.cartelle[1], QFileInfo(mesi).absolutePath());
    }

    // The members' sheet saved by a spreadsheet program as .xlsx and .ods, and the CSV it was
    // made from: the same slips, the same refused rows.
    void stessiBollettini_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "soci.xlsx";
        QTest::newRow("ods") << "soci.ods";
        QTest::newRow("csv") << "soci.csv";
    }
    void stessiBollettini() {
        QFETCH(QString, file);
        // The plan made from the CSV is the yardstick. In the "csv" row it is compared with
        // itself, and what counts there are the fixed values checked further down.
        PianoFoglio csv;
        QVERIFY(preparaFoglio(leggi(fixture("soci.csv")), "soci.csv", modulo(), csv));
        PianoFoglio piano;
        const Esito e = preparaFoglio(leggi(fixture(file)), file, modulo(), piano);
        QVERIFY2(e, qPrintable(e.motivo));

        QList<int> righe;
        for (const BollettinoDaRiga& b : piano.bollettini)
            righe << b.linea;
        QCOMPARE(righe, RIGHE_BUONE);
        // The total is kept in whole cents: 20100 is 201,00 euro over the six slips, the same sum
        // the window shows in finestraDalMenu.
        QCOMPARE(piano.centesimi, 20100);
        QCOMPARE(piano.colonne.size(), 8);
        // Slips are paired by position, which is sound because the lines were checked first. The
        // comparison covers every field, so a cell read differently by one format shows here even
        // when no check below names it.
        for (std::size_t i = 0; i < piano.bollettini.size(); ++i)
            QCOMPARE(stampato(piano.bollettini[i].versamento),
                     stampato(csv.bollettini[i].versamento));

        const Versamento& rossi = piano.bollettini[0].versamento;
        QCOMPARE(rossi[Campo::cap], QStringLiteral("00184")); // a number in the workbooks
        QCOMPARE(rossi[Campo::causale1], QStringLiteral("Quota associativa 2027"));
        QCOMPARE(rossi[Campo::causale2], QStringLiteral("Socio ordinario"));
        // What the sheet has no column for comes from the form.
        QCOMPARE(rossi[Campo::conto], QStringLiteral("001234567890"));
        QCOMPARE(rossi[Campo::intestato1], QStringLiteral("CIRCOLO CULTURALE IL PONTE"));
        QCOMPARE(piano.bollettini[4].versamento[Campo::cap], QStringLiteral("09126"));
        QCOMPARE(piano.bollettini[2].versamento[Campo::nome], QStringLiteral("Niccolò"));

        // Refused with their lines: three decimals, a letter Windows-1252 lacks, nine figures.
        QCOMPARE(piano.rifiutate.size(), 3);
        // 12.345: text in the CSV (the thousands' advice), a number of no format in the
        // workbooks (round it to the cent).
        QCOMPARE(piano.rifiutate[0].linea, 6);
        QVERIFY2(piano.rifiutate[0].motivo.contains(
                     file == "soci.csv" ? MOTIVO_TRE_DECIMALI : "arrotondarlo al centesimo"),
                 qPrintable(piano.rifiutate[0].motivo));
        QCOMPARE(piano.rifiutate[1].linea, 7);
        // A reason begins with the name of the column, then quotes the cell and the offending
        // character. The user can then find the cell from the sheet line and the text alone.
        QVERIFY2(piano.rifiutate[1].motivo.startsWith("nome: «Łukasz» contiene «Ł»"),
                 qPrintable(piano.rifiutate[1].motivo));
        QCOMPARE(piano.rifiutate[2].linea, 9);
        QVERIFY2(piano.rifiutate[2].motivo.contains("più di 8 cifre"),
                 qPrintable(piano.rifiutate[2].motivo));
    }

    // Each row's amount in words, the figures and the cents that print.
    void importoInLettere_data() {
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("lettere");
        QTest::addColumn<QString>("intera");
        QTest::newRow("ordinario") << 0 << "trentacinque/00"
                                   << "35";
        QTest::newRow("famiglia") << 1 << "cinquanta/00"
                                  << "50";
        QTest::newRow("giovane") << 2 << "quindici/50"
                                 << "15";
    }
    void importoInLettere() {
        QFETCH(int, indice);
        QFETCH(QString, lettere);
        QFETCH(QString, intera);
        // The three formats are tried for each slip because the amount reaches the words by
        // different ways: as text from the CSV and as a number from the workbooks.
        for (const char* file : {"soci.xlsx", "soci.ods", "soci.csv"}) {
            PianoFoglio piano;
            QVERIFY(preparaFoglio(leggi(fixture(file)), file, modulo(), piano));
            const Versamento& v = piano.bollettini[std::size_t(indice)].versamento;
            QCOMPARE(v[Campo::importoLettere], lettere);
            QCOMPARE(parteIntera(v[Campo::importo]), intera);
        }
    }

    // Bad cells, each refused with its line and why; the good row between them goes through.
    void celleNonAmmesse_data() {
        // Each row has six cells: surname, name, postal code, amount, account and reason. The
        // holder is added by the test itself. A semicolon inside a cell would break its plain
        // split, so none of the cells has one.
        QTest::addColumn<QByteArray>("riga");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("cap con lettera") << QByteArray("Rossi;Mario;1O100;10,00;;")
                                         << "cap: «1O100» contiene «O», ma vi vanno solo cifre";
        QTest::newRow("cap lungo")
            << QByteArray("Rossi;Mario;001000;10,00;;") << "cap ha 6 caratteri, al massimo 5";
        QTest::newRow("tre decimali") << QByteArray("Rossi;Mario;00100;10,505;;")
                                      << "importo: «10,505»: " + MOTIVO_TRE_DECIMALI;
        QTest::newRow("due separatori") << QByteArray("Rossi;Mario;00100;1.234,50;;")
                                        << "importo: «1.234,50»: " + MOTIVO_DUE_SEPARATORI;
        QTest::newRow("nove cifre") << QByteArray("Rossi;Mario;00100;123456789;;")
                                    << "importo: «123456789» ha più di 8 cifre prima dei centesimi";
        QTest::newRow("senza importo") << QByteArray("Rossi;Mario;00100;;;") << "manca l'importo";
        QTest::newRow("solo centesimi") << QByteArray("Rossi;Mario;00100;,50;;")
                                        << "importo: «,50» non ha cifre prima dei centesimi";
        QTest::newRow("senza cognome")
            << QByteArray(";Mario;00100;10;;") << "manca il cognome di chi esegue";
        // The surname is the alphabet from A to Y, 25 letters, one more than the field holds. A
        // long value is refused, not cut.
        QTest::newRow("cognome lungo") << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXY;Mario;00100;10;;")
                                       << "cognome ha 25 caratteri, al massimo 24";
        QTest::newRow("fuori codifica")
            << QByteArray("Rossi;Mario;00100;10;;Quota 2027 ☺")
            << "causale: «Quota 2027 ☺» contiene «☺», un carattere che i "
               "file di Tarvessi non possono contenere";
        // In the CSV the cell is quoted and its inner quotes are doubled, so it decodes to Quota
        // "A". The reason shows the decoded text, which proves that the quoting was understood
        // before the character was refused.
        QTest::newRow("virgolette")
            << QByteArray("Rossi;Mario;00100;10;;\"Quota \"\"A\"\"\"")
            << "causale: «Quota \"A\"» contiene «\"», che nel modulo non si "
               "può scrivere";
        QTest::newRow("conto con lettera")
            << QByteArray("Rossi;Mario;00100;10;12345X;")
            << "conto: «12345X» contiene «X», ma vi vanno solo cifre";
        // A row with several faults lists them all in one text, joined by a semicolon, postal code
        // before amount, so the user can mend the row in one go.
        QTest::newRow("due motivi")
            << QByteArray("Rossi;Mario;0010A;10,505;;")
            << "cap: «0010A» contiene «A», ma vi vanno solo cifre; importo: "
               "«10,505»: " +
                   MOTIVO_TRE_DECIMALI;
    }
    void celleNonAmmesse() {
        QFETCH(QByteArray, riga);
        QFETCH(QString, motivo);
        // The account is a column of the sheet: a row with none gets the one of the others.
        QList<QByteArray> celle = riga.split(';');
        if (celle[4].isEmpty())
            celle[4] = "001234567890";
        const QByteArray foglio = "Cognome;Nome;CAP;Importo;Conto;Causale;Intestato\n"
                                  "Bianchi;Anna;20121;35,5;001234567890;Quota;CIRCOLO\n" +
                                  celle.join(';') +
                                  ";CIRCOLO\nVerdi;Ugo;00100;7;001234567890;;CIRCOLO\n";
        PianoFoglio piano;
        QVERIFY(preparaFoglio(foglio, "soci.csv", modulo(), piano));
        QCOMPARE(piano.rifiutate.size(), 1);
        QCOMPARE(piano.rifiutate[0].linea, 3);
        QCOMPARE(piano.rifiutate[0].motivo, motivo);
        QCOMPARE(piano.bollettini.size(), std::size_t(2));
        QCOMPARE(piano.bollettini[0].versamento[Campo::importoLettere], "trentacinque/50");
        // The refused row adds nothing: 35,50 + 7,00 makes 42,50 euro, or 4250 cents. The first
        // amount is written 35,5 and has to count as fifty cents, not five.
        QCOMPARE(piano.centesimi, 4250);
        // An empty cell of a column the sheet has stays empty: never the form's value.
        QCOMPARE(piano.bollettini[1].versamento[Campo::causale1], QString());
    }

    // The workbook's cells as the programs write them: shared strings with rich text runs,
    // inline strings, formula results, booleans, numbers, gaps between cells.
    void celleXlsx() {
        // Three shared strings, numbered from 0. The second is split into two runs, which have to
        // be joined, and its trailing blank is kept by xml:space. The phonetic text in rPh is not
        // part of the value and must not be added, so the result is "Rossi " and not "Rossi
        // ROSSI".
        const QByteArray stringhe =
            "<si><t>cognome</t></si><si><r><rPr><b/></rPr><t>Ros</t></r><r><t xml:space="
            "\"preserve\">si </t></r><rPh><t>ROSSI</t></rPh></si><si><t>importo</t></si>";
        // Cells state their own position, and row 1 goes from A to C, so B must come out as an
        // empty cell. Otherwise the amounts would slide under the wrong header. The second row is
        // numbered 4, so lines come from the file and not from counting.
        const QByteArray righe =
            "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>2</v></c>"
            "<c r=\"D1\" t=\"inlineStr\"><is><t>cap</t></is></c></row>"
            "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>1</v></c><c r=\"C4\"><v>35.5</v></c>"
            "<c r=\"D4\"><v>1234</v></c><c r=\"F4\" t=\"str\"><f>A4</f><v>Rossi</v></c>"
            "<c r=\"G4\" t=\"b\"><v>1</v></c><c r=\"H4\"><v>1.5E-2</v></c></row>"
            "<row r=\"5\"><c r=\"B5\"/></row>"; // blank: left out
        Cartella t;
        const Esito e = leggiCartella(xlsx(righe, stringhe), t);
        QVERIFY2(e, qPrintable(e.motivo));
        QCOMPARE(t.fogli, QStringList{"Soci"});
        QCOMPARE(t.righe.size(), 2);
        QCOMPARE(t.righe[0].campi, QStringList({"cognome", "", "importo", "cap"}));
        QCOMPARE(t.righe[1].linea, 4);
        // Numbers with no format as a cell shows them, in the Italian way.
        QCOMPARE(t.righe[1].campi,
                 QStringList({"Rossi ", "", "35,5", "1234", "", "Rossi", "VERO", "0,015"}));
        const TipoCella s = TipoCella::testo;
        const TipoCella n = TipoCella::numero;
        // Blank cells, the boolean and the formula that gives a text count as text; what was
        // written as a plain number keeps its type. The number itself stays beside the shown text,
        // so later steps can work on 35.5 rather than parse "35,5".
        QCOMPARE(t.righe[1].tipi, QList<TipoCella>({s, s, n, n, s, s, s, n}));
        QCOMPARE(t.righe[1].valore(2), 35.5);

        PianoFoglio piano;
        // The same bytes are taken through to a slip: 35.5 becomes 35,50, the postal code 1234
        // gets its zero back and the surname loses its trailing blank. The cells in F, G and H
        // have no header above them and must not spoil the row.
        QVERIFY(preparaFoglio(xlsx(righe, stringhe), "x.xlsx", modulo(), piano));
        QCOMPARE(piano.bollettini.size(), std::size_t(1));
        const Versamento& v = piano.bollettini[0].versamento;
        QCOMPARE(v[Campo::importo], "35,50");
        QCOMPARE(v[Campo::importoLettere], "trentacinque/50");
        QCOMPARE(v[Campo::cap], "01234");
        QCOMPARE(v[Campo::cognome], "Rossi");
    }

    // An amount cell of any kind: a number by its value, or by the cents its format shows;
    // a text with its euro sign; what is no amount in euro, refused with its own reason.
    void importi_data() {
        // The inputs are what the cell shows, its type and the number behind it. An accepted
        // amount has an empty reason; a refused one has an empty amount.
        QTest::addColumn<QString>("mostrato");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<double>("valore");
        QTest::addColumn<QString>("importo");
        QTest::addColumn<QString>("motivo");
        // The types travel as int in the data table and are cast back to TipoCella in the test.
        const int n = int(TipoCella::numero);
        const int t = int(TipoCella::testo);
        const QString arrotonda =
            "arrotondarlo al centesimo nel foglio (per esempio con ARROTONDA)";
        QTest::newRow("intero") << "35" << n << 35.0 << "35,00" << QString();
        // 0.1 has no exact binary form, so a plain test for whole cents would wrongly refuse it.
        // It has to be accepted as ten cents.
        QTest::newRow("decimi binari") << "0,1" << n << 0.1 << "0,10" << QString();
        // The number is 33,3333... in this row and the two after it, and the shown text decides. A
        // format with two decimals settles the amount at 33,33; with no format, or with one
        // decimal, the cents remain unknown and the user is asked to round in the sheet.
        QTest::newRow("=100/3 in euro") << "€ 33,33" << n << 100.0 / 3 << "33,33" << QString();
        QTest::newRow("=100/3 senza formato")
            << "33,3333333333333" << n << 100.0 / 3 << QString() << arrotonda;
        QTest::newRow("=100/3 un decimale") << "33,3" << n << 100.0 / 3 << QString() << arrotonda;
        QTest::newRow("zero") << "€ 0,00" << n << 0.0 << QString() << "è zero";
        QTest::newRow("negativo") << "-€ 10,00" << n << -10.0 << QString() << "è negativo";
        QTest::newRow("percentuale")
            << "15%" << int(TipoCella::percentuale) << 0.15 << QString() << "è una percentuale";
        // 45382 is the serial day spreadsheets use for 31 March 2024. Taken for a plain number it
        // would be an amount of 45.382 euro, hence the refusal by type.
        QTest::newRow("data") << "31/03/2024" << int(TipoCella::data) << 45382.0 << QString()
                              << "è una data";
        QTest::newRow("errore") << "#DIV/0!" << int(TipoCella::errore) << 0.0 << QString()
                                << "è un errore nella formula";
        QTest::newRow("testo euro prima") << "€ 35,50" << t << 0.0 << "35,50" << QString();
        QTest::newRow("testo euro dopo") << "35,50 €" << t << 0.0 << "35,50" << QString();
        QTest::newRow("testo EUR") << "EUR 35,50" << t << 0.0 << "35,50" << QString();
        QTest::newRow("testo spazio fisso") << "35,50\u00a0€" << t << 0.0 << "35,50" << QString();
        QTest::newRow("testo zero") << "0,00" << t << 0.0 << QString() << "è zero";
        QTest::newRow("testo negativo") << "-5" << t << 0.0 << QString() << "è negativo";
        QTest::newRow("testo percentuale")
            << "15 %" << t << 0.0 << QString() << "è una percentuale";
        QTest::newRow("testo errore")
            << "#VALORE!" << t << 0.0 << QString() << "è un errore nella formula";
        // Four decimals can only be an unrounded share, so the advice is to round. A text with
        // three, such as 10,505 in celleNonAmmesse, gets another message, because it may be a
        // thousands separator.
        QTest::newRow("testo quota") << "33,3333" << t << 0.0 << QString() << arrotonda;
        QTest::newRow("testo migliaia")
            << "1.234,50" << t << 0.0 << QString() << MOTIVO_DUE_SEPARATORI;
    }
    void importi() {
        QFETCH(QString, mostrato);
        QFETCH(int, tipo);
        QFETCH(double, valore);
        QFETCH(QString, importo);
        QFETCH(QString, motivo);
        RigaFoglio riga;
        riga.campi = {mostrato};
        // For a text cell the types and values stay empty, so the function must treat a cell with
        // no recorded type as text instead of reading past the end of those lists.
        if (tipo != int(TipoCella::testo)) {
            riga.tipi = {TipoCella(tipo)};
            riga.valori = {valore};
        }
        QString perche;
        QCOMPARE(importoDaCella(riga, 0, perche), importo);
        if (motivo.isEmpty())
            QCOMPARE(perche, QString());
        else
            QVERIFY2(perche.contains(motivo), qPrintable(perche));
    }

    // Postal codes get their zeros in every kind of cell; an account is taken as shown.
    void valoriDaCella_data() {
        // The results come back as text ready for the form, not yet judged. The rules on length
        // and figures are applied elsewhere, as celleNonAmmesse shows.
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("mostrato");
        QTest::addColumn<QString>("valore");
        // Spreadsheets drop the leading zeros of a number, so a postal code made of figures is
        // filled up to five: 184 gives 00184 and 7 gives 00007.
        QTest::newRow("cap numero") << int(Campo::cap) << "184"
                                    << "00184";
        QTest::newRow("cap una cifra") << int(Campo::cap) << "7"
                                       << "00007";
        QTest::newRow("cap intero") << int(Campo::cap) << "20121"
                                    << "20121";
        // A code with a letter is left as it is, without zeros, so that the later refusal can
        // quote the very text the user has in the sheet.
        QTest::newRow("cap con lettera") << int(Campo::cap) << "18A"
                                         << "18A";
        QTest::newRow("conto col formato") << int(Campo::conto) << "001234567890"
                                           << "001234567890";
        // Ten figures stay ten. Zeros are not guessed for an account as they are for a postal
        // code, since its length does not tell how many were lost.
        QTest::newRow("conto corto") << int(Campo::conto) << "1234567890"
                                     << "1234567890";
        QTest::newRow("causale data") << int(Campo::causale2) << " 31/03/2024 "
                                      << "31/03/2024";
    }
    void valoriDaCella() {
        QFETCH(int, campo);
        QFETCH(QString, mostrato);
        QFETCH(QString, valore);
        RigaFoglio riga;
        riga.campi = {mostrato};
        QCOMPARE(valoreDaCella(Campo(campo), riga, 0), valore);
    }

    // OpenDocument: repeated cells and rows (a million blank rows is not a million rows),
    // spaces written as <text:s>, spans, several paragraphs, the first table only.
    void celleOds() {
        const QByteArray righe =
            "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Cognome"
            "</text:p></table:table-cell><table:table-cell table:number-columns-repeated=\"2\"/>"
            "<table:table-cell office:value-type=\"string\"><text:p>Importo</text:p>"
            "</table:table-cell><table:table-cell table:number-columns-repeated=\"16000\"/>"
            "</table:table-row>"
            "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell "
            "office:value-type=\"string\"><text:p>De<text:s text:c=\"2\"/><text:span>Luca"
            "</text:span></text:p></table:table-cell><table:table-cell "
            "table:number-columns-repeated=\"2\"/><table:table-cell office:value-type=\"currency\" "
            "office:value=\"12.5\"><text:p>12,50 €</text:p></table:table-cell></table:table-row>"
            "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell "
            "table:number-columns-repeated=\"1024\"/></table:table-row>"
            "<table:table-row><table:table-cell office:value-type=\"string\">"
            "<office:annotation><text:p>un commento</text:p></office:annotation><text:p>a</text:p>"
            "<text:p>b</text:p></table:table-cell></table:table-row>";
        Cartella t;
        const Esito e = leggiCartella(ods(righe), t);
        QVERIFY2(e, qPrintable(e.motivo));
        QCOMPARE(t.fogli, QStringList({"Soci", "Altro"}));
        QCOMPARE(t.foglio, "Soci");
        // Five rows are kept: the header, the three copies and the last one. Each copy needs a
        // line of its own, 2 to 4, so that a refusal can name the right one.
        QCOMPARE(t.righe.size(), 5);
        QCOMPARE(t.righe[0].campi, QStringList({"Cognome", "", "", "Importo"}));
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(t.righe[i].linea, i + 1);
            QCOMPARE(t.righe[i].campi, QStringList({"De  Luca", "", "", "12,50 €"}));
            QCOMPARE(t.righe[i].tipo(3), TipoCella::numero);
            // The number comes from office:value, not from the shown "12,50 €", and a currency
            // cell counts as a number like any other.
            QCOMPARE(t.righe[i].valore(3), 12.5);
        }
        QCOMPARE(t.righe[4].linea, 1048575);
        // Two paragraphs in a cell are joined by a line break. The annotation is a note on the
        // cell, so its text must not become part of the value.
        QCOMPARE(t.righe[4].campi, QStringList({"a\nb"}));
    }

    // Files that are no workbook, or one Tarvessi cannot open: a clear message, no rows; and
    // an import of one changes nothing.
    void fileNonLeggibili_data() {
        // Just the beginning of the message is compared, so its wording may go on differently for
        // different files.
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("inizio");
        const QString cifrato = "Il file è protetto da una password";
        const QString nonCartella = "Il file non è un foglio di calcolo .xlsx o .ods leggibile";
        QTest::newRow("ole2") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(600, 0)
                              << "soci.xlsx" << cifrato;
        QTest::newRow("xls") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(600, 0)
                             << "soci.xls" << cifrato;
        // The content.xml in this archive is plain and would read well. Encryption is declared in
        // the manifest alone, so the reader has to look there and not judge by the content.
        QTest::newRow("ods cifrato")
            << ods("<table:table-row/>",
                   "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:"
                   "manifest:1.0\"><manifest:file-entry manifest:full-path=\"content.xml\">"
                   "<manifest:encryption-data/></manifest:file-entry></manifest:manifest>")
            << "soci.ods" << cifrato;
        // The bytes are a good CSV, but the name promises a workbook. The file is refused instead
        // of being read as text, and foglioInutilizzabile relies on the same rule.
        QTest::newRow("csv chiamato xlsx")
            << QByteArray("cognome;importo\nRossi;10\n") << "soci.xlsx" << nonCartella;
        QTest::newRow("zip qualsiasi")
            << zip({{"leggimi.txt", "ciao"}}) << "soci.xlsx" << nonCartella;
        // A zip keeps its directory at the end, so the first 200 bytes start like an archive but
        // cannot be opened as one.
        QTest::newRow("zip troncato") << xlsx("<row><c t=\"inlineStr\"><is><t>cognome</t></is>"
                                              "</c></row>")
                                             .left(200)
                                      << "soci.xlsx" << nonCartella;
        QTest::newRow("xml rotto") << xlsx("<row><c><v>1</c></row>") << "soci.xlsx" << nonCartella;
        // The cell asks for string 5 and the table has one. The whole file is refused, as reading
        // the cell as blank would silently drop data.
        QTest::newRow("stringa condivisa mancante")
            << xlsx("<row><c t=\"s\"><v>5</v></c></row>", "<si><t>a</t></si>") << "soci.xlsx"
            << nonCartella;
    }
    void fileNonLeggibili() {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, nome);
        QFETCH(QString, inizio);
        PianoFoglio piano;
        const Esito e = preparaFoglio(contenuto, nome, modulo(), piano);
        QVERIFY(!e);
        QVERIFY2(e.motivo.startsWith(inizio), qPrintable(e.motivo));
        QVERIFY(piano.bollettini.empty());

        CartellaDati dati;
        PianoImportazione importazione;
        // The import must give the same message word for word as the slips do, and have no new
        // entries to add.
        const Esito i = preparaImportazione(Archivio::esecutori, contenuto, importazione, nome);
        QCOMPARE(i.motivo, e.motivo);
        QVERIFY(importazione.nuovi.isEmpty());
    }

    // More rows than any list: refused whole, however few bytes the file takes.
    void troppeRighe() {
        // The header plus MAX_RIGHE_FOGLIO rows is one row above the limit. The rows are short and
        // repetitive, so the zip stays small, and a limit on the file's size would not notice
        // them.
        QByteArray righe = "<row><c t=\"inlineStr\"><is><t>cognome</t></is></c></row>";
        for (int i = 0; i < MAX_RIGHE_FOGLIO; ++i)
            righe += "<row><c><v>1</v></c></row>";
        Cartella t;
        const Esito e = leggiCartella(xlsx(righe), t);
        QVERIFY(!e);
        QVERIFY2(e.motivo.startsWith("Il foglio è troppo grande"), qPrintable(e.motivo));
        // Nothing is handed back from a sheet refused for its size, so a caller cannot go on with
        // the part read before the limit.
        QVERIFY(t.righe.isEmpty());
    }

    // "Importa elenco da file" reads the workbooks with the same code as CSV files: the same
    // entries, the postal codes with their zeros.
    void importaCartelle_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << "soci.xlsx";
        QTest::newRow("ods") << "soci.ods";
    }
    void importaCartelle() {
        QFETCH(QString, file);
        CartellaDati dati;
        PianoImportazione csv;
        QVERIFY(preparaImportazione(Archivio::esecutori, leggi(fixture("soci.csv")), csv));
        PianoImportazione piano;
        QVERIFY(preparaImportazione(Archivio::esecutori, leggi(fixture(file)), piano, file));
        QCOMPARE(piano.nuovi.size(), 8); // all but the name Windows-1252 cannot hold
        QCOMPARE(piano.nuovi, csv.nuovi);
        QCOMPARE(piano.righeScartate, 1);
        QCOMPARE(piano.scartate[0].linea, 7);
        // Columns with no place in the list are reported by name, so that the user knows they were
        // seen and left out.
        QCOMPARE(piano.colonneIgnorate, QStringList({"importo", "causale", "causale2"}));
        // Code and town touch in the stored entry. Without the zeros put back the text would
        // differ, so this also checks the five-figure code.
        QVERIFY(piano.nuovi[0].contains("00184Roma"));
    }

    // File names come from the whole batch at once, because a name depends on those already given
    // out. The results are in the order of the slips.
    void nomiPdf_data() {
        QTest::addColumn<QStringList>("nominativi"); // surname and name, '|' between
        QTest::addColumn<QStringList>("nomi");
        QTest::newRow("semplici") << QStringList{"Rossi|Mario", "D'Angelo|Chiara"}
                                  << QStringList{"Rossi Mario.pdf", "D'Angelo Chiara.pdf"};
        // Names that differ just in capitals count as the same and get a number, while each keeps
        // its own spelling. On a file system that ignores case, they would otherwise overwrite
        // each other.
        QTest::newRow("omonimi") << QStringList{"Rossi|Mario", "ROSSI|MARIO", "Rossi|Mario"}
                                 << QStringList{"Rossi Mario.pdf", "ROSSI MARIO (2).pdf",
                                                "Rossi Mario (3).pdf"};
        // Characters not allowed in file names become blanks, and several in a row become one.
        // Dots at the ends go too: a leading one would hide the file on Unix.
        QTest::newRow("caratteri vietati")
            << QStringList{"A/B:C*D|E?\"<>\\F", "..Punto.|", " |Solo"}
            << QStringList{"A B C D E F.pdf", "Punto.pdf", "Solo.pdf"};
        QTest::newRow("vuoti") << QStringList{"|", "../..|"}
                               << QStringList{"bollettino.pdf", "bollettino (2).pdf"};
        // The number is checked against the names already taken. The first payer's own name is
        // "Rossi Mario (2)", so the second Mario Rossi in the list skips 2 and gets 3.
        QTest::newRow("numero dopo")
            << QStringList{"Rossi Mario (2)|", "Rossi|Mario", "Rossi|Mario"}
            << QStringList{"Rossi Mario (2).pdf", "Rossi Mario.pdf", "Rossi Mario (3).pdf"};
    }
    void nomiPdf() {
        QFETCH(QStringList, nominativi);
        QFETCH(QStringList, nomi);
        std::vector<Versamento> pagine;
        for (const QString& n : nominativi) {
            Versamento v;
            v[Campo::cognome] = n.section(u'|', 0, 0);
            // With no end given, section() takes everything after the first bar, so a further bar
            // in the test data would reach the name as a character.
            v[Campo::nome] = n.section(u'|', 1);
            pagine.push_back(v);
        }
        // The leading colons are needed: without them the test slot of the same name would hide
        // the function being tested.
        QCOMPARE(::nomiPdf(pagine), nomi);
    }

    // One PDF per row: named after each payer, each with its own slip; a stop leaves the
    // folder as it was, an existing file included.
    void pdfPerRiga() {
        CartellaDati dati;
        // The pictures of the slip are copied into the test's data folder, which starts without
        // them, so the PDFs have a background to draw and the sizes compared at the end mean
        // something.
        for (const char* nome : {"bollettino1.jpg", "bollettino3.jpg"})
            QVERIFY(QFile::copy(QStringLiteral(TARVESSI_DATA_DIR "/") + QLatin1String(nome),
                                dati.path() + u'/' + QLatin1String(nome)));
        PianoFoglio piano;
        QVERIFY(preparaFoglio(leggi(fixture("soci.ods")), "soci.ods", modulo(), piano));
        QTemporaryDir cartella;
        QPrinter stampante(QPrinter::HighResolution);
        stampante.setPageSize(QPageSize(QPageSize::A4));
        QStringList scritti;

        // Stopped at the fourth: nothing stays, and the file that was there is untouched.
        const QString esistente = cartella.filePath("Rossi Mario.pdf");
        {
            QFile f(esistente);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("vecchio");
        }
        // The callback gets the number done and answers whether to go on, so this one stops the
        // run as soon as 3 are reported.
        EsitoStampa e = scriviPdfPerRiga(
            stampante, impaginazioneUnaRicevuta(), piano.versamenti(), cartella.path(),
            [](int fatte, int) { return fatte < 3; }, scritti);
        QCOMPARE(e.tipo, EsitoStampa::annullato);
        // Folders and hidden entries are listed as well, so that a work folder left behind by the
        // stopped run would be noticed.
        QCOMPARE(QDir(cartella.path())
                     .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Rossi Mario.pdf"});
        QCOMPARE(leggi(esistente), QByteArray("vecchio"));
        QVERIFY(scritti.isEmpty());

        // With no callback the run goes to its end. It replaces the old "Rossi Mario.pdf" without
        // asking: the question belongs to the window, as finestraDalMenu shows.
        e = scriviPdfPerRiga(stampante, impaginazioneUnaRicevuta(), piano.versamenti(),
                             cartella.path(), {}, scritti);
        QCOMPARE(e.tipo, EsitoStampa::stampato);
        const QStringList attesi = {"Bianchi Anna.pdf",     "D'Angelo Chiara.pdf",
                                    "Esposito Niccolò.pdf", "Marino Sofia.pdf",
                                    "Romano Giulia.pdf",    "Rossi Mario.pdf"};
        // The listing is sorted by name while the slips follow the sheet, so the expected names
        // have to be kept in alphabetical order.
        QCOMPARE(QDir(cartella.path())
                     .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                QDir::Name),
                 attesi);
        QCOMPARE(scritti.size(), 6);
        for (std::size_t i = 0; i < piano.bollettini.size(); ++i) {
            const Versamento& v = piano.bollettini[i].versamento;
            // The name can be rebuilt from the payer alone because these six have no namesakes and
            // no forbidden characters.
            const QString pdf = cartella.filePath(nominativo(v) + ".pdf");
            QCOMPARE(paginePdf(pdf), 1);
            const QString testo = testoPdf(pdf);
            QVERIFY2(testo.contains(v[Campo::importoLettere]), qPrintable(testo));
            QVERIFY2(testo.contains(v[Campo::causale2]), qPrintable(testo));
            QVERIFY2(testo.contains(v[Campo::localita]), qPrintable(testo));
            QVERIFY2(testo.contains("CIRCOLO CULTURALE IL PONTE"), qPrintable(testo));
        }
        QVERIFY(testoPdf(cartella.filePath("Esposito Niccolò.pdf")).contains("quindici/50"));

        // Each file holds the slip picture once, as a PDF of that slip alone does, not the
        // picture of every page of the batch.
        QTemporaryDir altrove;
        const QString solo = altrove.filePath("solo.pdf");
        {
            // The block ends the life of the printer object before the file is measured, so the
            // size read below is that of a finished PDF.
            StampanteQt pagina(stampante, "solo", solo);
            QCOMPARE(stampaBollettino(pagina, impaginazioneUnaRicevuta(),
                                      piano.bollettini[0].versamento, {})
                         .tipo,
                     EsitoStampa::stampato);
        }
        const qint64 misura = QFileInfo(solo).size();
        QVERIFY(misura > 0);
        // A quarter more than the single slip is allowed. If the slip alone took 400000 bytes,
        // each file would have to stay below 500000; a second full picture would go well past
        // that.
        for (const QString& f : scritti)
            QVERIFY2(QFileInfo(f).size() < misura * 5 / 4,
                     qPrintable(QStringLiteral("%1: %2 byte, un bollettino solo %3")
                                    .arg(f)
                                    .arg(QFileInfo(f).size())
                                    .arg(misura)));
    }

    // qpdf, which cuts the batch into its pages, missing or failing: the reason is said and
    // the folder is left as it was, the file that was there included.
    void pdfPerRigaSenzaQpdf_data() {
        // An empty script means that no qpdf is put on the PATH at all. The other scripts become
        // the qpdf that the program finds.
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<EsitoStampa::Tipo>("tipo");
        const QString nonDiviso = "Il programma qpdf non è riuscito a dividere i bollettini in un "
                                  "file per ogni riga.";
        QTest::newRow("mancante") << QByteArray()
                                  << "Per scrivere un PDF per ogni riga serve il programma qpdf, "
                                     "che non è installato (pacchetto \"qpdf\")."
                                  << EsitoStampa::errore;
        // The file exists and may be executed, but its interpreter does not exist, so the start
        // fails. This has to be told apart from a program that is not installed.
        QTest::newRow("non avviabile")
            << QByteArray("#!/nessuna/shell\n")
            << "Non è stato possibile avviare il programma qpdf: " << EsitoStampa::errore;
        // What qpdf writes on standard error is added on a new line after the general message, so
        // the user sees the real cause.
        QTest::newRow("errore") << QByteArray("#!/bin/sh\necho 'qpdf: disco pieno' >&2\nexit 2\n")
                                << nonDiviso + "\nqpdf: disco pieno" << EsitoStampa::errore;
        // Pages written, but fewer than the slips, and no complaint.
        QTest::newRow("pagine mancanti")
            << QByteArray("#!/bin/sh\n/bin/cp bollettini.pdf pagina-1.pdf\nexit 0\n") << nonDiviso
            << EsitoStampa::errore;
        // Annulla while qpdf is at work: it is stopped, not waited for.
        QTest::newRow("annullato")
            << QByteArray("#!/bin/sh\n/bin/touch in-corso\nexec /bin/sleep 60\n") << QString()
            << EsitoStampa::annullato;
    }
    void pdfPerRigaSenzaQpdf() {
        QFETCH(QByteArray, script);
        QFETCH(QString, messaggio);
        QFETCH(EsitoStampa::Tipo, tipo);
        CartellaDati dati;
        for (const char* nome : {"bollettino1.jpg", "bollettino3.jpg"})
            QVERIFY(QFile::copy(QStringLiteral(TARVESSI_DATA_DIR "/") + QLatin1String(nome),
                                dati.path() + u'/' + QLatin1String(nome)));
        PianoFoglio piano;
        QVERIFY(preparaFoglio(leggi(fixture("soci.ods")), "soci.ods", modulo(), piano));
        // A PATH with only our stand-in for qpdf, or nothing at all.
        QTemporaryDir programmi;
        if (!script.isEmpty()) {
            QFile f(programmi.filePath("qpdf"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(script);
            // The script is closed before it is run: Linux refuses to execute a file that is still
            // open for writing.
            f.close();
            QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        }
        const QByteArray percorso = qgetenv("PATH");
        qputenv("PATH", programmi.path().toLocal8Bit());
        // The guard puts the PATH back even when a check leaves the test early. Without it the
        // later tests would find neither pdfinfo nor pdftotext.
        const auto rimetti = qScopeGuard([&] { qputenv("PATH", percorso); });

        QTemporaryDir cartella;
        const QString esistente = cartella.filePath("Rossi Mario.pdf");
        {
            QFile f(esistente);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("vecchio");
        }
        QPrinter stampante(QPrinter::HighResolution);
        QStringList scritti;
        // Annulla once qpdf is at work (the stand-in says so with a file).
        const auto avanzamento = [&](int, int) {
            const QStringList lavoro =
                QDir(cartella.path()).entryList({".tarvessi-*"}, QDir::Dirs | QDir::Hidden);
            return lavoro.isEmpty() ||
                   !QFileInfo::exists(cartella.filePath(lavoro[0] + "/in-corso"));
        };
        QElapsedTimer tempo;
        tempo.start();
        const EsitoStampa e =
            scriviPdfPerRiga(stampante, impaginazioneUnaRicevuta(), piano.versamenti(),
                             cartella.path(), avanzamento, scritti);
        QVERIFY(tempo.elapsed() < 30000);
        QCOMPARE(e.tipo, tipo);
        QVERIFY2(e.messaggio.startsWith(messaggio), qPrintable(e.messaggio));
        // Whatever went wrong, the chosen folder must hold the old file alone, with no hidden work
        // folder beside it.
        QCOMPARE(QDir(cartella.path())
                     .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Rossi Mario.pdf"});
        QCOMPARE(leggi(esistente), QByteArray("vecchio"));
        QVERIFY(scritti.isEmpty());
    }

    // One PDF of the whole batch: stopped part-way, no file at all.
    // "Un PDF per ogni riga…" killed: the next start finds the note it left in the data folder
    // and leaves the chosen folder with none of that run's files (killed while the files were
    // being written) or with all of them (killed while they were being moved into place), and
    // no hidden folder. A note naming anything but a folder of its own kind touches nothing.
    void lavoroInterrotto_data() {
        // From 0 up, this is the number of files already moved when the run dies, with the list of
        // moves written in the note. At -1 that list was not yet written.
        QTest::addColumn<int>("spostati"); // -1: killed before the files were complete
        QTest::addColumn<QStringList>("attesi");
        QTest::addColumn<QString>("detto");
        QTest::newRow("killed while writing")
            << -1 << QStringList{"Rossi Mario.pdf"} << "nessun file";
        // The number in the message counts the files moved by the recovery, not the whole run: 2
        // when none had been moved, 1 when the first was already in place.
        QTest::newRow("killed before the first move")
            << 0 << QStringList{"Bianchi Anna.pdf", "Rossi Mario.pdf"} << "(2 completati adesso)";
        QTest::newRow("killed after the first move")
            << 1 << QStringList{"Bianchi Anna.pdf", "Rossi Mario.pdf"} << "(1 completati adesso)";
    }
    void lavoroInterrotto() {
        QFETCH(int, spostati);
        QFETCH(QStringList, attesi);
        QFETCH(QString, detto);
        CartellaDati dati;
        QTemporaryDir scelta;
        QFile vecchio(scelta.filePath("Rossi Mario.pdf"));
        QVERIFY(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("vecchio");
        vecchio.close();
        // The first name is relative to the work folder, the second is a full path. The second
        // target exists already, so finishing the run has to replace it.
        const QList<QPair<QString, QString>> daA = {
            {"pagina-1.pdf", scelta.filePath("Bianchi Anna.pdf")},
            {"pagina-2.pdf", scelta.filePath("Rossi Mario.pdf")}};

        // The run, in a process of its own that ends as a kill ends it: no destructor runs.
        const pid_t figlio = ::fork();
        QVERIFY(figlio >= 0);
        if (figlio == 0) {
            // The note is made with new and not deleted, and the child leaves by _exit.
            // Destructors would otherwise remove the note, and the child's copies of the temporary
            // folders would delete the parent's directories. The exit codes 2 to 5 tell which step
            // failed.
            auto* nota = new NotaLavoro;
            QString lavoro;
            if (!nota->creaCartella(scelta.path(), lavoro))
                ::_exit(2);
            for (const auto& [da, a] : daA) {
                QFile f(lavoro + u'/' + da);
                if (!f.open(QIODevice::WriteOnly) || f.write("nuovo") != 5)
                    ::_exit(3);
            }
            // The moves are written down before the first one is made. That is the turning point:
            // up to here a killed run is undone, from here on it is completed.
            if (spostati >= 0 && !nota->spostamenti(daA))
                ::_exit(4);
            for (int i = 0; i < spostati; ++i)
                if (!rinomina(lavoro + u'/' + daA[i].first, daA[i].second))
                    ::_exit(5);
            ::_exit(0);
        }
        int stato = 0;
        QCOMPARE(::waitpid(figlio, &stato, 0), figlio);
        QVERIFY(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
        // The note must have outlived the child; without this check the recovery could pass with
        // nothing to recover.
        QCOMPARE(QDir(dati.path()).entryList({".lavoro-pdf-*"}, QDir::Files | QDir::Hidden).size(),
                 1);

        const QStringList ripresi = riprendiLavoriInterrotti(dati.path());
        QCOMPARE(ripresi.size(), 1);
        QVERIFY2(ripresi[0].contains(detto), qPrintable(ripresi[0]));
        QCOMPARE(QDir(scelta.path())
                     .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                QDir::Name),
                 attesi);
        // The names alone would not tell the cases apart, as "Rossi Mario.pdf" is there in all
        // three. Its content does: untouched if the run was undone, replaced if it was completed.
        QCOMPARE(leggi(scelta.filePath("Rossi Mario.pdf")),
                 QByteArray(spostati < 0 ? "vecchio" : "nuovo"));
        QCOMPARE(QDir(dati.path()).entryList({".lavoro-pdf-*"}, QDir::Files | QDir::Hidden),
                 QStringList());
        // Nothing left for the start after.
        QCOMPARE(riprendiLavoriInterrotti(dati.path()), QStringList());
    }

    // The note has the right name and heading, but its folder is an ordinary one, not a hidden
    // work folder like those the program makes. The recovery has to drop the note, report nothing
    // and leave the folder alone, since following it would delete a user's documents.
    void notaLavoroEstranea() {
        CartellaDati dati;
        QTemporaryDir altra;
        QVERIFY(QDir(altra.path()).mkdir("documenti"));
        const QString nota = dati.path() + "/.lavoro-pdf-0123abcd";
        QFile f(nota);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The folder is percent-encoded, so blanks or line breaks in a path cannot disturb the
        // line structure of the note.
        f.write("Tarvessi: un PDF per ogni riga\ncartella " +
                QUrl::toPercentEncoding(altra.filePath("documenti")) + "\n");
        f.close();
        QCOMPARE(riprendiLavoriInterrotti(dati.path()), QStringList());
        QVERIFY(QFileInfo(altra.filePath("documenti")).isDir());
        QVERIFY(!QFile::exists(nota));
    }

    void unPdfAnnullato() {
        CartellaDati dati;
        for (const char* nome : {"bollettino1.jpg", "bollettino3.jpg"})
            QVERIFY(QFile::copy(QStringLiteral(TARVESSI_DATA_DIR "/") + QLatin1String(nome),
                                dati.path() + u'/' + QLatin1String(nome)));
        PianoFoglio piano;
        QVERIFY(preparaFoglio(leggi(fixture("soci.xlsx")), "soci.xlsx", modulo(), piano));
        QTemporaryDir cartella;
        QPrinter stampante(QPrinter::HighResolution);
        const QString pdf = cartella.filePath("soci.pdf");
        StampanteQt pagina(stampante, "soci", pdf);
        // The run stops when 4 slips are reported done. The printer object is still alive when the
        // folder is listed, so the partial file has to be removed by the print run itself and not
        // by the object's destructor.
        const EsitoStampa e =
            stampaPerVersamenti(pagina, impaginazioneDueRicevute(), piano.versamenti(), {},
                                [](int fatte, int) { return fatte < 4; });
        QCOMPARE(e.tipo, EsitoStampa::annullato);
        QCOMPARE(QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The window from the File menu: the count, the total and the refused rows before anything
    // prints; one PDF of all the slips; one PDF per row, asking before a file is replaced.
    void finestraDalMenu() {
        Programma p;
        p.d.fileDaAprire = {fixture("soci.xlsx")};
        QTemporaryDir uscita;
        const QString unico = uscita.filePath("soci.pdf");
        bool vista = false;
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<FinestraFoglio*>(QApplication::activeModalWidget());
            QVERIFY(f);
            vista = true;
            auto* riepilogo = f->findChild<QLabel*>("riepilogo");
            auto* tabella = f->findChild<QTableWidget*>("bollettini");
            auto* rifiutate = f->findChild<QTableWidget*>("rifiutate");
            const auto bottone = [f](const char* nome) { return f->findChild<QPushButton*>(nome); };
            // The tab is really called "soci.csv", which is why the text names two files, so to
            // speak. The figures agree with stessiBollettini: six slips, 20100 cents, three
            // refused.
            QCOMPARE(riepilogo->text(), "soci.xlsx, foglio «soci.csv»: 6 bollettini, totale "
                                        "201,00 €. Righe rifiutate: 3.");
            QCOMPARE(riepilogo->accessibleName(), riepilogo->text());
            QCOMPARE(tabella->rowCount(), 6);
            QCOMPARE(tabella->item(2, 1)->text(), "Esposito Niccolò");
            QCOMPARE(tabella->item(2, 3)->text(), "80134");
            QCOMPARE(tabella->item(2, 4)->text(), "Napoli");
            QCOMPARE(tabella->item(2, 5)->text(), "15,50");
            QCOMPARE(tabella->item(2, 6)->text(), "quindici/50");
            QCOMPARE(tabella->item(2, 7)->text(), "Quota associativa 2027 / Socio giovane");
            QVERIFY(tabella->isColumnHidden(8)); // no account column in the sheet
            // The account and the reasons from the slip on screen, said with their values; its
            // payer never.
            QCOMPARE(f->findChild<QLabel*>("dalModulo")->text(),
                     "Dal bollettino sullo schermo: C/C 001234567890, intestato a COMUNE DI "
                     "SAMONE - UFFICIO TRIBUTI UFFICIO ENTRATE.");
            QVERIFY(!tabella->findItems("CARDINALI", Qt::MatchContains).size());
            QCOMPARE(rifiutate->rowCount(), 3);
            QCOMPARE(rifiutate->item(1, 0)->text(), "7");
            // The window has to fit a screen of 1024 by 600, and be able to shrink below that
            // height.
            QVERIFY(f->frameGeometry().width() <= 1024 && f->frameGeometry().height() <= 600);
            QVERIFY(f->minimumSizeHint().height() <= 560);

            // A row left out by hand: the count and the total follow, and it does not print.
            tabella->item(1, 0)->setCheckState(Qt::Unchecked);
            // The row unticked is Anna Bianchi's with 50,00, so the total falls from 201,00 to
            // 151,00. It counts as left out by hand, apart from the refused rows.
            QVERIFY2(riepilogo->text().startsWith(
                         "soci.xlsx, foglio «soci.csv»: 5 bollettini, totale 151,00 €. 1 riga "
                         "tolta a mano."),
                     qPrintable(riepilogo->text()));

            // The refused rows, copied to be fixed in the sheet.
            bottone("copiaRifiutate")->click();
            const QStringList copiate = QGuiApplication::clipboard()->text().split('\n');
            QCOMPARE(copiate.size(), 5);
            QCOMPARE(copiate[0], "Riga\tMotivo");
            QVERIFY2(copiate[2].startsWith("7\tnome: «Łukasz»"), qPrintable(copiate[2]));

            // The preview: the first pages of the batch, on the form chosen.
            bottone("bottoneAnteprima")->click();
            // The click returns with the preview still open, and the preview is found as a child
            // of this window. It has five pages since one row is unticked.
            auto* anteprima = f->findChild<FinestraAnteprima*>();
            QVERIFY(anteprima);
            QCOMPARE(anteprima->pagine(), 5);
            QCOMPARE(anteprima->esito().tipo, EsitoStampa::stampato);
            anteprima->close();

            // One file, the slips still checked, on the two-receipt form.
            f->findChild<QRadioButton*>("dueRicevute")->click();
            p.d.fileDaSalvare = {unico};
            bottone("bottonePdf")->click();
            // The proposed name is the workbook's own with .pdf in place of its extension, in the
            // same folder.
            QCOMPARE(p.d.nomiProposti.last(), QFileInfo(fixture("soci.pdf")).filePath());
            QCOMPARE(paginePdf(unico), 5);
            QVERIFY(testoPdf(unico, 5).contains("D'Angelo Chiara"));
            tabella->item(1, 0)->setCheckState(Qt::Checked);

            // One per row into a folder that has one of them already: "No" writes nothing.
            QFile::copy(unico, uscita.filePath("Bianchi Anna.pdf"));
            p.d.cartelleScelte = {uscita.path(), uscita.path()};
            // The answers are given in order, No to the first question and Yes to the second, so
            // the button can be tried twice in the same folder.
            p.d.risposte = {false, true};
            bottone("bottonePdfPerRiga")->click();
            QCOMPARE(p.d.messaggi.size(), 1);
            QCOMPARE(p.d.messaggi[0].testo,
                     "Nella cartella c'è già il file \"Bianchi Anna.pdf\". Sostituirlo?");
            QCOMPARE(p.d.predefinite.last(), Dialoghi::Predefinita::no);
            // After the No there are the same two files as before: the single PDF and the copy
            // named after Anna Bianchi.
            QCOMPARE(QDir(uscita.path()).entryList(QDir::Files).size(), 2);
            bottone("bottonePdfPerRiga")->click();
            // The single PDF and six files, one of them replaced. The copy had five pages, so
            // finding one page in it proves that it was really rewritten.
            QCOMPARE(QDir(uscita.path()).entryList(QDir::Files).size(), 7);
            QCOMPARE(paginePdf(uscita.filePath("Bianchi Anna.pdf")), 1);
            QVERIFY(riepilogo->text().startsWith("6 file PDF scritti nella cartella"));
            QCOMPARE(riepilogo->accessibleName(), riepilogo->text());
            f->reject();
        });
        azioneMenu(*p.w, "mnuffoglio")->trigger();
        QVERIFY(vista);
        QCOMPARE(p.d.messaggi.size(), 2); // the two questions, no notice
    }

    // A sheet that cannot be used opens no window and says why.
    void foglioInutilizzabile() {
        Programma p;
        QTemporaryDir cartella;
        const QString file = cartella.filePath("soci.xlsx");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("cognome;importo\n");
        // Closing writes the text to disk before the program opens the file by its path.
        f.close();
        p.d.fileDaAprire = {file};
        // No timer is set here because no window is expected: trigger() has to come back by itself
        // after the message.
        azioneMenu(*p.w, "mnuffoglio")->trigger();
        QCOMPARE(p.d.messaggi.size(), 1);
        QVERIFY(p.d.messaggi[0].testo.endsWith("\nNessun bollettino è stato preparato."));
        QVERIFY(!QApplication::activeModalWidget());
    }

private:
    // Made together with the test object, so the folder exists when initTestCase needs its path,
    // and deleted with it at the end of the run.
    QTemporaryDir m_config;
};

// The class with Q_OBJECT is declared in a .cpp, so the .moc file included after this line is
// needed for its slots to be found and linked.
QTEST_MAIN(TstFoglio)
#include "tst_foglio.moc"
