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
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <quazip.h>
#include <quazipfile.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString fixture(const QString& nome) {
    return QStringLiteral(TARVESSI_FIXTURES "/foglio/") + nome;
}

// A zip archive of the given parts, as a workbook is.
QByteArray zip(const QList<QPair<QString, QByteArray>>& parti) {
    QBuffer dati;
    QuaZip z(&dati);
    if (!z.open(QuaZip::mdCreate))
        return {};
    for (const auto& [nome, contenuto] : parti) {
        QuaZipFile f(&z);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(nome)))
            return {};
        f.write(contenuto);
        f.close();
    }
    z.close();
    return dati.data();
}

// An .xlsx of one sheet whose <sheetData> is `righe`, with `stringhe` as its shared strings.
QByteArray xlsx(const QByteArray& righe, const QByteArray& stringhe = {}) {
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                          "relationships\"";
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
    if (!manifesto.isEmpty())
        parti << qMakePair(QStringLiteral("META-INF/manifest.xml"), manifesto);
    return zip(parti);
}

// The form as the user left it: the account and its holder, which the sheet does not have.
Versamento modulo() {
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
    QStringList campi;
    for (int i = 0; i < NUM_CAMPI; ++i) {
        const Campo c = static_cast<Campo>(i);
        campi << (c == Campo::importo ? parteIntera(v[c]) : v[c]);
    }
    return campi;
}

QString testoPdf(const QString& pdf, int pagina = 1) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
             QString::number(pagina), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int paginePdf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished();
    const QRegularExpression re(QStringLiteral("Pages:\\s+(\\d+)"));
    return re.match(QString::fromUtf8(p.readAllStandardOutput())).captured(1).toInt();
}

const QList<int> RIGHE_BUONE = {2, 3, 4, 5, 8, 10};

} // namespace

class TstFoglio : public QObject {
    Q_OBJECT

private slots:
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
        PianoFoglio csv;
        QVERIFY(preparaFoglio(leggi(fixture("soci.csv")), "soci.csv", modulo(), csv));
        PianoFoglio piano;
        const Esito e = preparaFoglio(leggi(fixture(file)), file, modulo(), piano);
        QVERIFY2(e, qPrintable(e.motivo));

        QList<int> righe;
        for (const BollettinoDaRiga& b : piano.bollettini)
            righe << b.linea;
        QCOMPARE(righe, RIGHE_BUONE);
        QCOMPARE(piano.centesimi, 20100);
        QCOMPARE(piano.colonne.size(), 8);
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
        QCOMPARE(piano.rifiutate[0].linea, 6);
        QVERIFY2(piano.rifiutate[0].motivo.contains(MOTIVO_TRE_DECIMALI),
                 qPrintable(piano.rifiutate[0].motivo));
        QCOMPARE(piano.rifiutate[1].linea, 7);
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
        QTest::newRow("euro") << QByteArray("Rossi;Mario;00100;10 €;;")
                              << "importo: «10 €» contiene « », che nel modulo non si può scrivere";
        QTest::newRow("senza importo") << QByteArray("Rossi;Mario;00100;;;") << "manca l'importo";
        QTest::newRow("solo centesimi") << QByteArray("Rossi;Mario;00100;,50;;")
                                        << "importo: «,50» non ha cifre prima dei centesimi";
        QTest::newRow("senza cognome")
            << QByteArray(";Mario;00100;10;;") << "manca il cognome di chi esegue";
        QTest::newRow("cognome lungo") << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXY;Mario;00100;10;;")
                                       << "cognome ha 25 caratteri, al massimo 24";
        QTest::newRow("fuori codifica")
            << QByteArray("Rossi;Mario;00100;10;;Quota 2027 ☺")
            << "causale: «Quota 2027 ☺» contiene «☺», un carattere che i "
               "file di Tarvessi non possono contenere";
        QTest::newRow("virgolette")
            << QByteArray("Rossi;Mario;00100;10;;\"Quota \"\"A\"\"\"")
            << "causale: «Quota \"A\"» contiene «\"», che nel modulo non si "
               "può scrivere";
        QTest::newRow("conto con lettera")
            << QByteArray("Rossi;Mario;00100;10;12345X;")
            << "conto: «12345X» contiene «X», ma vi vanno solo cifre";
        QTest::newRow("due motivi")
            << QByteArray("Rossi;Mario;0010A;10,505;;")
            << "cap: «0010A» contiene «A», ma vi vanno solo cifre; importo: "
               "«10,505»: " +
                   MOTIVO_TRE_DECIMALI;
    }
    void celleNonAmmesse() {
        QFETCH(QByteArray, riga);
        QFETCH(QString, motivo);
        const QByteArray foglio = "Cognome;Nome;CAP;Importo;Conto;Causale\n"
                                  "Bianchi;Anna;20121;35,5;;Quota\n" +
                                  riga + "\nVerdi;Ugo;00100;7;;\n";
        PianoFoglio piano;
        QVERIFY(preparaFoglio(foglio, "soci.csv", modulo(), piano));
        QCOMPARE(piano.rifiutate.size(), 1);
        QCOMPARE(piano.rifiutate[0].linea, 3);
        QCOMPARE(piano.rifiutate[0].motivo, motivo);
        QCOMPARE(piano.bollettini.size(), std::size_t(2));
        QCOMPARE(piano.bollettini[0].versamento[Campo::importoLettere], "trentacinque/50");
        QCOMPARE(piano.centesimi, 4250);
        // An empty cell of a column the sheet has stays empty: never the form's value.
        QCOMPARE(piano.bollettini[1].versamento[Campo::causale1], QString());
    }

    // The workbook's cells as the programs write them: shared strings with rich text runs,
    // inline strings, formula results, booleans, numbers, gaps between cells.
    void celleXlsx() {
        const QByteArray stringhe =
            "<si><t>cognome</t></si><si><r><rPr><b/></rPr><t>Ros</t></r><r><t xml:space="
            "\"preserve\">si </t></r><rPh><t>ROSSI</t></rPh></si><si><t>importo</t></si>";
        const QByteArray righe =
            "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>2</v></c>"
            "<c r=\"D1\" t=\"inlineStr\"><is><t>cap</t></is></c></row>"
            "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>1</v></c><c r=\"C4\"><v>35.5</v></c>"
            "<c r=\"D4\"><v>1234</v></c><c r=\"F4\" t=\"str\"><f>A4</f><v>Rossi</v></c>"
            "<c r=\"G4\" t=\"b\"><v>1</v></c><c r=\"H4\"><v>1.5E-2</v></c></row>"
            "<row r=\"5\"><c r=\"B5\"/></row>"; // blank: left out
        TabellaCsv t;
        const Esito e = leggiCartella(xlsx(righe, stringhe), t);
        QVERIFY2(e, qPrintable(e.motivo));
        QCOMPARE(t.righe.size(), 2);
        QCOMPARE(t.righe[0].campi, QStringList({"cognome", "", "importo", "cap"}));
        QCOMPARE(t.righe[1].linea, 4);
        QCOMPARE(t.righe[1].campi,
                 QStringList({"Rossi ", "", "35.5", "1234", "", "Rossi", "VERO", "0.015"}));
        QCOMPARE(t.righe[1].numeri,
                 QList<bool>({false, false, true, true, false, false, false, true}));

        PianoFoglio piano;
        QVERIFY(preparaFoglio(xlsx(righe, stringhe), "x.xlsx", modulo(), piano));
        QCOMPARE(piano.bollettini.size(), std::size_t(1));
        const Versamento& v = piano.bollettini[0].versamento;
        QCOMPARE(v[Campo::importo], "35,50");
        QCOMPARE(v[Campo::importoLettere], "trentacinque/50");
        QCOMPARE(v[Campo::cap], "01234");
        QCOMPARE(v[Campo::cognome], "Rossi");
    }

    // The numbers of a workbook for each kind of field.
    void valoriDaNumero_data() {
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<bool>("rifiutato");
        QTest::newRow("cap") << int(Campo::cap) << "184"
                             << "00184" << false;
        QTest::newRow("cap intero") << int(Campo::cap) << "20121"
                                    << "20121" << false;
        QTest::newRow("cap decimale") << int(Campo::cap) << "184.5"
                                      << "184,5" << false;
        QTest::newRow("importo intero") << int(Campo::importo) << "35"
                                        << "35,00" << false;
        QTest::newRow("importo decimi") << int(Campo::importo) << "35.5"
                                        << "35,50" << false;
        QTest::newRow("importo binario") << int(Campo::importo) << "0.1"
                                         << "0,10" << false;
        QTest::newRow("importo tre decimali") << int(Campo::importo) << "12.345"
                                              << "12,345" << true;
        QTest::newRow("importo negativo") << int(Campo::importo) << "-3"
                                          << "-3,00" << false;
        QTest::newRow("conto") << int(Campo::conto) << "1234567890"
                               << "1234567890" << false;
        QTest::newRow("causale") << int(Campo::causale1) << "2027"
                                 << "2027" << false;
    }
    void valoriDaNumero() {
        QFETCH(int, campo);
        QFETCH(QString, numero);
        QFETCH(QString, valore);
        QFETCH(bool, rifiutato);
        QString motivo;
        QCOMPARE(valoreDaNumero(Campo(campo), numero, &motivo), valore);
        QCOMPARE(!motivo.isEmpty(), rifiutato);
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
        TabellaCsv t;
        const Esito e = leggiCartella(ods(righe), t);
        QVERIFY2(e, qPrintable(e.motivo));
        QCOMPARE(t.righe.size(), 5);
        QCOMPARE(t.righe[0].campi, QStringList({"Cognome", "", "", "Importo"}));
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(t.righe[i].linea, i + 1);
            QCOMPARE(t.righe[i].campi, QStringList({"De  Luca", "", "", "12.5"}));
            QCOMPARE(t.righe[i].numero(3), true);
        }
        QCOMPARE(t.righe[4].linea, 1048575);
        QCOMPARE(t.righe[4].campi, QStringList({"a\nb"}));
    }

    // Files that are no workbook, or one Tarvessi cannot open: a clear message, no rows; and
    // an import of one changes nothing.
    void fileNonLeggibili_data() {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("inizio");
        const QString cifrato = "Il file è protetto da una password";
        const QString nonCartella = "Il file non è un foglio di calcolo .xlsx o .ods leggibile";
        QTest::newRow("ole2") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(600, 0)
                              << "soci.xlsx" << cifrato;
        QTest::newRow("xls") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(600, 0)
                             << "soci.xls" << cifrato;
        QTest::newRow("ods cifrato")
            << ods("<table:table-row/>",
                   "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:"
                   "manifest:1.0\"><manifest:file-entry manifest:full-path=\"content.xml\">"
                   "<manifest:encryption-data/></manifest:file-entry></manifest:manifest>")
            << "soci.ods" << cifrato;
        QTest::newRow("csv chiamato xlsx")
            << QByteArray("cognome;importo\nRossi;10\n") << "soci.xlsx" << nonCartella;
        QTest::newRow("zip qualsiasi")
            << zip({{"leggimi.txt", "ciao"}}) << "soci.xlsx" << nonCartella;
        QTest::newRow("zip troncato") << xlsx("<row><c t=\"inlineStr\"><is><t>cognome</t></is>"
                                              "</c></row>")
                                             .left(200)
                                      << "soci.xlsx" << nonCartella;
        QTest::newRow("xml rotto") << xlsx("<row><c><v>1</c></row>") << "soci.xlsx" << nonCartella;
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
        const Esito i = preparaImportazione(Archivio::esecutori, contenuto, importazione, nome);
        QCOMPARE(i.motivo, e.motivo);
        QVERIFY(importazione.nuovi.isEmpty());
    }

    // More rows than any list: refused whole, however few bytes the file takes.
    void troppeRighe() {
        QByteArray righe = "<row><c t=\"inlineStr\"><is><t>cognome</t></is></c></row>";
        for (int i = 0; i < MAX_RIGHE_FOGLIO; ++i)
            righe += "<row><c><v>1</v></c></row>";
        TabellaCsv t;
        const Esito e = leggiCartella(xlsx(righe), t);
        QVERIFY(!e);
        QVERIFY2(e.motivo.startsWith("Il foglio è troppo grande"), qPrintable(e.motivo));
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
        QCOMPARE(piano.colonneIgnorate, QStringList({"importo", "causale", "causale2"}));
        QVERIFY(piano.nuovi[0].contains("00184Roma"));
    }

    void nomiPdf_data() {
        QTest::addColumn<QStringList>("nominativi"); // surname and name, '|' between
        QTest::addColumn<QStringList>("nomi");
        QTest::newRow("semplici") << QStringList{"Rossi|Mario", "D'Angelo|Chiara"}
                                  << QStringList{"Rossi Mario.pdf", "D'Angelo Chiara.pdf"};
        QTest::newRow("omonimi") << QStringList{"Rossi|Mario", "ROSSI|MARIO", "Rossi|Mario"}
                                 << QStringList{"Rossi Mario.pdf", "ROSSI MARIO (2).pdf",
                                                "Rossi Mario (3).pdf"};
        QTest::newRow("caratteri vietati")
            << QStringList{"A/B:C*D|E?\"<>\\F", "..Punto.|", " |Solo"}
            << QStringList{"A B C D E F.pdf", "Punto.pdf", "Solo.pdf"};
        QTest::newRow("vuoti") << QStringList{"|", "../..|"}
                               << QStringList{"bollettino.pdf", "bollettino (2).pdf"};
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
            v[Campo::nome] = n.section(u'|', 1);
            pagine.push_back(v);
        }
        QCOMPARE(::nomiPdf(pagine), nomi);
    }

    // One PDF per row: named after each payer, each with its own slip; a stop leaves the
    // folder as it was, an existing file included.
    void pdfPerRiga() {
        CartellaDati dati;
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
        EsitoStampa e = scriviPdfPerRiga(
            stampante, impaginazioneUnaRicevuta(), piano.versamenti(), cartella.path(),
            [](int fatte, int) { return fatte < 3; }, scritti);
        QCOMPARE(e.tipo, EsitoStampa::annullato);
        QCOMPARE(QDir(cartella.path())
                     .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Rossi Mario.pdf"});
        QCOMPARE(leggi(esistente), QByteArray("vecchio"));
        QVERIFY(scritti.isEmpty());

        e = scriviPdfPerRiga(stampante, impaginazioneUnaRicevuta(), piano.versamenti(),
                             cartella.path(), {}, scritti);
        QCOMPARE(e.tipo, EsitoStampa::stampato);
        const QStringList attesi = {"Bianchi Anna.pdf",     "D'Angelo Chiara.pdf",
                                    "Esposito Niccolò.pdf", "Marino Sofia.pdf",
                                    "Romano Giulia.pdf",    "Rossi Mario.pdf"};
        QCOMPARE(QDir(cartella.path())
                     .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                QDir::Name),
                 attesi);
        QCOMPARE(scritti.size(), 6);
        for (std::size_t i = 0; i < piano.bollettini.size(); ++i) {
            const Versamento& v = piano.bollettini[i].versamento;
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
            StampanteQt pagina(stampante, "solo", solo);
            QCOMPARE(stampaBollettino(pagina, impaginazioneUnaRicevuta(),
                                      piano.bollettini[0].versamento, {})
                         .tipo,
                     EsitoStampa::stampato);
        }
        const qint64 misura = QFileInfo(solo).size();
        QVERIFY(misura > 0);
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
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<EsitoStampa::Tipo>("tipo");
        const QString nonDiviso = "Il programma qpdf non è riuscito a dividere i bollettini in un "
                                  "file per ogni riga.";
        QTest::newRow("mancante") << QByteArray()
                                  << "Per scrivere un PDF per ogni riga serve il programma qpdf, "
                                     "che non è installato (pacchetto \"qpdf\")."
                                  << EsitoStampa::errore;
        QTest::newRow("non avviabile")
            << QByteArray("#!/nessuna/shell\n")
            << "Non è stato possibile avviare il programma qpdf: " << EsitoStampa::errore;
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
            f.close();
            QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        }
        const QByteArray percorso = qgetenv("PATH");
        qputenv("PATH", programmi.path().toLocal8Bit());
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
        QTest::addColumn<int>("spostati"); // -1: killed before the files were complete
        QTest::addColumn<QStringList>("attesi");
        QTest::addColumn<QString>("detto");
        QTest::newRow("killed while writing")
            << -1 << QStringList{"Rossi Mario.pdf"} << "nessun file";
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
        const QList<QPair<QString, QString>> daA = {
            {"pagina-1.pdf", scelta.filePath("Bianchi Anna.pdf")},
            {"pagina-2.pdf", scelta.filePath("Rossi Mario.pdf")}};

        // The run, in a process of its own that ends as a kill ends it: no destructor runs.
        const pid_t figlio = ::fork();
        QVERIFY(figlio >= 0);
        if (figlio == 0) {
            auto* nota = new NotaLavoro;
            QString lavoro;
            if (!nota->creaCartella(scelta.path(), lavoro))
                ::_exit(2);
            for (const auto& [da, a] : daA) {
                QFile f(lavoro + u'/' + da);
                if (!f.open(QIODevice::WriteOnly) || f.write("nuovo") != 5)
                    ::_exit(3);
            }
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
        QCOMPARE(QDir(dati.path()).entryList({".lavoro-pdf-*"}, QDir::Files | QDir::Hidden).size(),
                 1);

        const QStringList ripresi = riprendiLavoriInterrotti(dati.path());
        QCOMPARE(ripresi.size(), 1);
        QVERIFY2(ripresi[0].contains(detto), qPrintable(ripresi[0]));
        QCOMPARE(QDir(scelta.path())
                     .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                QDir::Name),
                 attesi);
        QCOMPARE(leggi(scelta.filePath("Rossi Mario.pdf")),
                 QByteArray(spostati < 0 ? "vecchio" : "nuovo"));
        QCOMPARE(QDir(dati.path()).entryList({".lavoro-pdf-*"}, QDir::Files | QDir::Hidden),
                 QStringList());
        // Nothing left for the start after.
        QCOMPARE(riprendiLavoriInterrotti(dati.path()), QStringList());
    }

    void notaLavoroEstranea() {
        CartellaDati dati;
        QTemporaryDir altra;
        QVERIFY(QDir(altra.path()).mkdir("documenti"));
        const QString nota = dati.path() + "/.lavoro-pdf-0123abcd";
        QFile f(nota);
        QVERIFY(f.open(QIODevice::WriteOnly));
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
            QCOMPARE(f->riepilogo->text(), "6 bollettini, totale 201,00 €. Righe rifiutate: 3.");
            QCOMPARE(f->tabella->rowCount(), 6);
            QCOMPARE(f->tabella->item(2, 1)->text(), "Esposito Niccolò");
            QCOMPARE(f->tabella->item(2, 2)->text(), "15,50");
            QCOMPARE(f->tabella->item(2, 3)->text(), "quindici/50");
            QCOMPARE(f->tabella->item(2, 4)->text(), "Quota associativa 2027 / Socio giovane");
            QCOMPARE(f->rifiutate->rowCount(), 3);
            QCOMPARE(f->rifiutate->item(1, 0)->text(), "7");
            QVERIFY(f->frameGeometry().width() <= 1024 && f->frameGeometry().height() <= 600);
            QVERIFY(f->minimumSizeHint().height() <= 560);

            // The preview: the first pages of the batch, on the form chosen.
            f->bottoneAnteprima->click();
            auto* anteprima = f->findChild<FinestraAnteprima*>();
            QVERIFY(anteprima);
            QCOMPARE(anteprima->pagine(), 6);
            QCOMPARE(anteprima->esito().tipo, EsitoStampa::stampato);
            anteprima->close();

            // One file, all the slips, on the two-receipt form.
            f->dueRicevute->click();
            p.d.fileDaSalvare = {unico};
            f->bottonePdf->click();
            QCOMPARE(p.d.nomiProposti.last(), QFileInfo(fixture("soci.pdf")).filePath());
            QCOMPARE(paginePdf(unico), 6);
            QVERIFY(testoPdf(unico, 6).contains("D'Angelo Chiara"));

            // One per row into a folder that has one of them already: "No" writes nothing.
            QFile::copy(unico, uscita.filePath("Bianchi Anna.pdf"));
            p.d.cartelleScelte = {uscita.path(), uscita.path()};
            p.d.risposte = {false, true};
            f->bottonePdfPerRiga->click();
            QCOMPARE(p.d.messaggi.size(), 1);
            QCOMPARE(p.d.messaggi[0].testo,
                     "Nella cartella c'è già il file \"Bianchi Anna.pdf\". Sostituirlo?");
            QCOMPARE(p.d.predefinite.last(), Dialoghi::Predefinita::no);
            QCOMPARE(QDir(uscita.path()).entryList(QDir::Files).size(), 2);
            f->bottonePdfPerRiga->click();
            QCOMPARE(QDir(uscita.path()).entryList(QDir::Files).size(), 7);
            QCOMPARE(paginePdf(uscita.filePath("Bianchi Anna.pdf")), 1);
            QVERIFY(f->riepilogo->text().startsWith("6 file PDF scritti nella cartella"));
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
        f.close();
        p.d.fileDaAprire = {file};
        azioneMenu(*p.w, "mnuffoglio")->trigger();
        QCOMPARE(p.d.messaggi.size(), 1);
        QVERIFY(p.d.messaggi[0].testo.endsWith("\nNessun bollettino è stato preparato."));
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TstFoglio)
#include "tst_foglio.moc"
