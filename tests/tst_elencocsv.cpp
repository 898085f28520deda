// The lists to and from spreadsheet files: reading CSV as spreadsheets write it, matching the
// header, the plan of an import, writing it as one operation, the limit, and the round trip
// through an export.

#include "archives/elencocsv.h"
#include "cartelladati.h"
#include "recordarchivi.h"
#include "storage/contatori.h"
#include "storage/csv.h"
#include "storage/percorsi.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <memory>

using namespace recordarchivi;

namespace {

// Rows read, one text each: "line|field|field" or "line!error".
QStringList descrivi(const TabellaCsv& t) {
    QStringList righe;
    for (const RigaCsv& r : t.righe)
        righe << (r.errore.isEmpty() ? QString::number(r.linea) + u'|' + r.campi.join(u'|')
                                     : QString::number(r.linea) + u'!' + r.errore);
    return righe;
}

// A failed read is only logged here, and the table comes back in whatever state leggiCsv left it.
// The caller notices through its own comparison of the rows, as scritturaCsv does by checking
// their number first.
TabellaCsv leggiTutto(const QByteArray& file) {
    TabellaCsv t;
    const Esito e = leggiCsv(file, t);
    if (!e)
        qWarning("%s", qPrintable(e.motivo));
    return t;
}

// The bytes of a text in UTF-16 with its mark, as spreadsheets save "Testo Unicode".
QByteArray utf16(const QString& testo, bool bigEndian = false) {
    QByteArray b = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar c : testo) {
        // Each QChar is one 16-bit unit, split into its high and low byte. Ω is U+03A9, so it is
        // written A9 03 in little-endian order and 03 A9 in big-endian order. A character outside
        // the basic plane is already two units in the QString, so it comes out as a surrogate
        // pair.
        const char alto = char(c.unicode() >> 8), basso = char(c.unicode() & 0xFF);
        b += bigEndian ? QByteArray(&alto, 1) + QByteArray(&basso, 1)
                       : QByteArray(&basso, 1) + QByteArray(&alto, 1);
    }
    return b;
}

// A save after a start-up goes after the last entry, over nothing.
bool aggiungiDopo(const DescrizioneArchivio& d) {
    // The expected list is taken before the save. The placeholder text is dropped from it because
    // the comparison after the save expects the real entries alone, followed by the new one.
    QStringList attese = voci(d);
    attese.removeAll(d.segnaposto);
    Versamento v;
    v[d.obbligatorio] = QStringLiteral("Ultimo");
    if (!aggiungi(d, v))
        return false;
    // The shift binds tighter than the comparison, so "Ultimo" is first appended to the local list
    // and the result is then compared with what the archive now lists. An entry overwritten, lost
    // or revived from beyond the counter makes the two differ.
    return voci(d) == attese << QStringLiteral("Ultimo");
}

// One text per refused row, "line: reason", so that a whole list of refusals can be compared with
// literals such as "2: manca il cognome".
QStringList descrivi(const QList<RigaScartata>& scartate) {
    QStringList s;
    for (const RigaScartata& r : scartate)
        s << QStringLiteral("%1: %2").arg(r.linea).arg(r.motivo);
    return s;
}

// The plan holds one byte array per record, while the fixtures build several records as one run of
// bytes. Joining them lets a single comparison check content, order and number together.
QByteArray unisci(const QList<QByteArray>& record) {
    QByteArray b;
    for (const QByteArray& r : record)
        b += r;
    return b;
}

// A field in Windows-1252 as the archive stores it (the fixtures' f() takes Latin-1 only).
QByteArray cp(const QString& testo, int larghezza) {
    // Only € and Œ are mapped by hand. Any other character is cut to its low byte, which is right
    // for Latin-1 letters such as ò (F2) and wrong for anything else. leftJustified pads but does
    // not shorten, so a text longer than the width would shift every field after it in the record.
    QByteArray b;
    for (QChar c : testo)
        b += c == u'€' ? '\x80' : c == u'Œ' ? '\x8C' : char(c.unicode());
    return b.leftJustified(larghezza, ' ');
}

// These are the reasons the reader gives for a row it cannot split. formeCsv expects them bare,
// while the import plan puts "riga illeggibile: " in front, so a change of wording touches both
// tests.
const QString APERTE = QStringLiteral("virgolette aperte e mai chiuse");
const QString DOPO = QStringLiteral("testo dopo le virgolette che chiudono un valore");

} // namespace

// Each test starts from its own data folder. A test that needs existing entries sets up three
// things that must agree: the archive file, the counters in "impost" and the counter in memory.
// The in-memory one is either assigned directly or loaded by riavvia.
class TstElencoCsv : public QObject {
    Q_OBJECT
    std::unique_ptr<CartellaDati> m_dir;

private slots:
    // QtTest calls this before every data row as well as before every test function, so no row
    // sees the files of the previous one. The new folder is built before the assignment destroys
    // the old one.
    void init() {
        m_dir = std::make_unique<CartellaDati>();
        QVERIFY(m_dir->valida());
    }

    // The expected rows carry the line number in the file, counted from 1, because refusals are
    // later reported by that number. The file is given as bytes so that each row controls its
    // encoding and line ends exactly.
    void formeCsv_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("separatore");
        QTest::addColumn<QStringList>("righe");

        QTest::newRow("punto e virgola, CR LF")
            << QByteArray("cognome;nome\r\nRossi;Mario\r\n") << ";"
            << QStringList{"1|cognome|nome", "2|Rossi|Mario"};
        QTest::newRow("virgola, LF, senza fine riga in fondo")
            << QByteArray("cognome,nome\nRossi,Mario") << ","
            << QStringList{"1|cognome|nome", "2|Rossi|Mario"};
        QTest::newRow("solo CR") << QByteArray("a;b\rc;d\r") << ";"
                                 << QStringList{"1|a|b", "2|c|d"};
        // The separator is the comma although a semicolon appears in the data, and a comma inside
        // quotes does not split the field. A doubled quote inside a quoted field stands for one
        // quote.
        QTest::newRow("separatori e virgolette tra virgolette")
            << QByteArray("a,b\n\"Via Roma, 1\",\"detto \"\"Mimmo\"\"; sì\"\n") << ","
            << QStringList{"1|a|b", "2|Via Roma, 1|detto \"Mimmo\"; sì"};
        QTest::newRow("a capo tra virgolette: le righe dopo restano contate")
            << QByteArray("a;b\r\n\"prima\r\nseconda\";x\r\nc;d\r\n") << ";"
            << QStringList{"1|a|b", "2|prima\r\nseconda|x", "4|c|d"};
        QTest::newRow("righe vuote e righe di soli separatori saltate")
            << QByteArray("\r\na;b\r\n\r\n;;\r\n  ;\r\n\"\";\" \"\r\nc;d\r\n") << ";"
            << QStringList{"2|a|b", "7|c|d"};
        QTest::newRow("marca UTF-8") << QByteArray("\xEF\xBB\xBF"
                                                   "località;x\nCittà;€\n")
                                     << ";" << QStringList{"1|località|x", "2|Città|€"};
        QTest::newRow("UTF-8 senza marca")
            << QByteArray("a;b\nNiccolò;Ω\n") << ";" << QStringList{"1|a|b", "2|Niccolò|Ω"};
        // F2 would open a multi-byte sequence in UTF-8, but a semicolon follows it, so the bytes
        // cannot be UTF-8 and are read as Windows-1252. There 80 is the euro sign, which Latin-1
        // would not give.
        QTest::newRow("Windows-1252") << QByteArray("a;b\nNiccol\xF2;\x80 5\n") << ";"
                                      << QStringList{"1|a|b", "2|Niccolò|€ 5"};
        // Both candidates occur once in the header, but the comma is within quotes. Only the
        // semicolon outside them counts when the separator is chosen.
        QTest::newRow("virgola nell'intestazione tra virgolette non conta")
            << QByteArray("\"a,b\";c\n1;2\n") << ";" << QStringList{"1|a,b|c", "2|1|2"};
        // Blanks around an unquoted value are kept by the reader, and the import trims them later.
        // Blanks outside a pair of quotes are dropped. The separator at the end of the line opens
        // one more field, which is empty.
        QTest::newRow("spazi prima delle virgolette, campo vuoto in fondo")
            << QByteArray("a;b;c\n x ; \"y;z\" ;\n") << ";" << QStringList{"1|a|b|c", "2| x |y;z|"};
        QTest::newRow("virgolette mai chiuse: solo quella riga persa")
            << QByteArray("a;b\n\"Rossi;Mario\nBianchi;Anna\n") << ";"
            << QStringList{"1|a|b", "2!" + APERTE, "3|Bianchi|Anna"};
        QTest::newRow("testo dopo le virgolette di chiusura")
            << QByteArray("a;b\n\"Rossi\"x;Mario\nBianchi;Anna\n") << ";"
            << QStringList{"1|a|b", "2!" + DOPO, "3|Bianchi|Anna"};
        QTest::newRow("virgolette mai chiuse nell'ultima riga")
            << QByteArray("a;b\nc;d\n\"e;f\n") << ";"
            << QStringList{"1|a|b", "2|c|d", "3!" + APERTE};
        // With a tab in the header, the semicolon in the data is plain text. The quotes do not
        // open the field, so they are plain text too and stay in the value.
        QTest::newRow("tabulazione, Windows-1252")
            << QByteArray("cognome\tnome\r\nNiccol\xF2\tLuca; detto \"Lu\"\r\n") << "\t"
            << QStringList{"1|cognome|nome", "2|Niccolò|Luca; detto \"Lu\""};
        QTest::newRow("Testo Unicode: UTF-16 con la marca, tabulazione")
            << utf16(QStringLiteral("cognome\tnome\r\nNiccolò\tΩ\r\n")) << "\t"
            << QStringList{"1|cognome|nome", "2|Niccolò|Ω"};
        QTest::newRow("UTF-16 big-endian con la marca")
            << utf16(QStringLiteral("a;b\r\n\"x;y\";€\r\n"), true) << ";"
            << QStringList{"1|a|b", "2|x;y|€"};
        // Without the mark: a zero in nearly every other byte tells UTF-16 and its order, a
        // name beyond Latin-1 among the rows included.
        QTest::newRow("UTF-16 senza marca")
            << utf16(QStringLiteral("cognome;nome\r\nNiccolò;Ω\r\nWałęsa;Lech\r\n")).mid(2) << ";"
            << QStringList{"1|cognome|nome", "2|Niccolò|Ω", "3|Wałęsa|Lech"};
        // The euro sign is U+20AC, so its high byte is 20 and not zero. Nine of the ten characters
        // still have a zero first byte, enough to recognise the order without the mark, which
        // mid(2) removes.
        QTest::newRow("UTF-16 big-endian senza marca")
            << utf16(QStringLiteral("a;b\r\nc;€\r\n"), true).mid(2) << ";"
            << QStringList{"1|a|b", "2|c|€"};
    }
    void formeCsv() {
        QFETCH(QByteArray, file);
        QFETCH(QString, separatore);
        QFETCH(QStringList, righe);
        TabellaCsv t;
        QVERIFY(leggiCsv(file, t).ok);
        QCOMPARE(QString(t.separatore), separatore);
        QCOMPARE(descrivi(t), righe);
    }

    // A file whose lines mix UTF-8 and Windows-1252 is refused with the first line that does
    // not fit: read either way, some of its names would be stored wrong without a word.
    void codificheMescolate_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("linea");
        QTest::addColumn<QString>("codifica");
        QTest::newRow("UTF-8 poi Windows-1252")
            << QByteArray("cognome\nNiccolò\nRossi\nNiccol\xF2\nSan\xE0\n") << 4 << "UTF-8";
        QTest::newRow("Windows-1252 poi UTF-8")
            << QByteArray("cognome\r\nPoggibonsi\r\nCitt\xE0\r\nNiccolò\r\n") << 4
            << "Windows-1252";
        QTest::newRow("la marca UTF-8 decide") << QByteArray("\xEF\xBB\xBF"
                                                             "cognome\rNiccol\xF2\r")
                                               << 2 << "UTF-8";
    }
    void codificheMescolate() {
        QFETCH(QByteArray, file);
        QFETCH(int, linea);
        QFETCH(QString, codifica);
        TabellaCsv t;
        const Esito e = leggiCsv(file, t);
        QVERIFY(!e);
        // Only the beginning of the message is fixed here, with the line and the encoding. Any
        // advice that follows it may be reworded without touching this test.
        QVERIFY2(e.motivo.startsWith(
                     QStringLiteral("Il file mescola due codifiche: la riga %1 non è scritta in %2")
                         .arg(linea)
                         .arg(codifica)),
                 qPrintable(e.motivo));
        PianoImportazione piano;
        // The import must pass the reader's reason on unchanged, so that the user is told which
        // line to look at.
        QCOMPARE(preparaImportazione(Archivio::esecutori, file, piano).motivo, e.motivo);
    }

    // What we write, spreadsheets and our own reader read back field for field.
    void scritturaCsv() {
        // The values cover the cases where quotes are needed: the separator, a quote, a leading
        // blank, a comma although the separator is the semicolon, and a line break. The apostrophe
        // of D'Amico needs none, and an empty value is written as nothing.
        const QList<QStringList> righe = {{"cognome", "nome"},
                                          {"D'Amico", "Anna; \"Nina\""},
                                          {" spazio", "a,b"},
                                          {"due\r\nrighe", ""}};
        const QByteArray scritto = scriviCsv(righe);
        // The mark at the start tells a reader that the text is UTF-8, so that accented names are
        // not taken for Windows-1252.
        QCOMPARE(scritto.left(3), QByteArray("\xEF\xBB\xBF"));
        QCOMPARE(scritto.mid(3), QByteArray("cognome;nome\r\n"
                                            "D'Amico;\"Anna; \"\"Nina\"\"\"\r\n"
                                            "\" spazio\";\"a,b\"\r\n"
                                            "\"due\r\nrighe\";\r\n"));
        const TabellaCsv t = leggiTutto(scritto);
        // The sizes are compared first because a failed QCOMPARE leaves the function, so the loop
        // below cannot index past a table that came back short.
        QCOMPARE(t.righe.size(), righe.size());
        for (qsizetype i = 0; i < righe.size(); ++i)
            QCOMPARE(t.righe[i].campi, righe[i]);
    }

    // Payer files of several shapes against an empty archive: the records that would be
    // appended, the refused rows and the columns left unused.
    void pianoEsecutori_data() {
        // The expected records are the exact bytes to append, in file order, so padding and field
        // positions are checked along with the values.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("nuovi");
        QTest::addColumn<QStringList>("scartate");
        QTest::addColumn<QStringList>("ignorate");

        QTest::newRow("tutte le colonne") << QByteArray("cognome;nome;indirizzo;cap;località\n"
                                                        "Rossi;Mario;Via Roma 1;00100;Roma\n")
                                          << esec("Rossi", "Mario", "Via Roma 1", "00100", "Roma")
                                          << QStringList{} << QStringList{};
        // Columns are found by name and not by position. Case and the dots of "C.A.P." do not
        // matter, "Via" stands for indirizzo and "COMUNE" for località, and the record still comes
        // out in the archive's own field order.
        QTest::newRow("nomi senza maiuscole né accenti, via e comune, altro ordine")
            << QByteArray("COMUNE,Via,Cognome,C.A.P.,NOME\n\"Roma\",Via Po 3,Bianchi,10124,Anna\n")
            << esec("Bianchi", "Anna", "Via Po 3", "10124", "Roma") << QStringList{}
            << QStringList{};
        // A column the file lacks, or a row that ends early like "Verdi", leaves its fields blank
        // and is no reason to refuse the row. Unknown columns are reported under the name written
        // in the file.
        QTest::newRow("colonne mancanti e in più, righe corte")
            << QByteArray("Cognome;Telefono;Nome;E-mail\nRossi;06 123;Mario;m@x.it\nVerdi\n")
            << esec("Rossi", "Mario") + esec("Verdi") << QStringList{}
            << QStringList{"Telefono", "E-mail"};
        // Lengths are measured after trimming. The surname is 24 letters, exactly the field's
        // width, and would be refused as 28 characters if its two blanks on each side counted.
        QTest::newRow("spazi alle estremità, valori lunghi quanto il campo")
            << QByteArray("cognome;nome;località\n"
                          "  Abcdefghijklmnopqrstuvwx  ;Anna Maria;Sant'Angelo di Pi \n")
            << esec("Abcdefghijklmnopqrstuvwx", "Anna Maria", "", "", "Sant'Angelo di Pi")
            << QStringList{} << QStringList{};
        QTest::newRow("chiave mancante, riga illeggibile, chiave ripetuta nel file")
            << QByteArray("cognome;nome\n;Mario\n   ;Luca\nRossi;Mario\n\"Neri;x\nrossi;Mario\n"
                          "Rossi;Mario\nRossi;\n")
            << esec("Rossi", "Mario") + esec("rossi", "Mario") + esec("Rossi")
            << QStringList{"2: manca il cognome", "3: manca il cognome",
                           "5: riga illeggibile: " + APERTE,
                           "7: la stessa voce è già alla riga 4 del file"}
            << QStringList{};
        QTest::newRow("una colonna non usata non rende piena una riga")
            << QByteArray("cognome;telefono\nRossi;1\n;06 123\n") << esec("Rossi")
            << QStringList{"3: manca il cognome"} << QStringList{"telefono"};
    }
    void pianoEsecutori() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, nuovi);
        QFETCH(QStringList, scartate);
        QFETCH(QStringList, ignorate);
        PianoImportazione piano;
        QVERIFY(preparaImportazione(Archivio::esecutori, file, piano));
        QCOMPARE(unisci(piano.nuovi), nuovi);
        // The archive has no entries yet, so no row can match an existing one and every accepted
        // row must be in piano.nuovi.
        QVERIFY(piano.esistenti.isEmpty());
        QCOMPARE(descrivi(piano.scartate), scartate);
        QCOMPARE(piano.colonneIgnorate, ignorate);
        // Preparing writes nothing.
        QCOMPARE(contenuto(NOME_ARCHESECUTORI), QByteArray("<assente>"));
    }

    // These refusals concern the whole file, so preparaImportazione itself fails and no list of
    // refused rows comes into play. Lines of separators alone count as no content. A file without
    // the required column is refused even if its other columns are recognised, because otherwise
    // its first data row would be taken for a header.
    void fileRifiutatiInteri_data() {
        QTest::addColumn<int>("archivio");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("vuoto") << int(Archivio::esecutori) << QByteArray("\r\n;;\r\n")
                               << "Il file è vuoto.";
        QTest::newRow("senza la colonna del cognome")
            << int(Archivio::esecutori) << QByteArray("nome;cap\nMario;00100\n")
            << "Nell'intestazione del file manca la colonna \"cognome\". Una delle prime righe "
               "deve dare "
               "i nomi delle colonne: cognome, nome, indirizzo, cap, località.";
        QTest::newRow("causali senza intestazione")
            << int(Archivio::causali) << QByteArray("Tassa rifiuti;anno 2024\n")
            << "Nell'intestazione del file manca la colonna \"causale1\". Una delle prime righe "
               "deve dare i nomi delle colonne: causale1, causale2.";
    }
    void fileRifiutatiInteri() {
        QFETCH(int, archivio);
        QFETCH(QByteArray, file);
        QFETCH(QString, motivo);
        PianoImportazione piano;
        const Esito e = preparaImportazione(Archivio(archivio), file, piano);
        QVERIFY(!e);
        QCOMPARE(e.motivo, motivo);
    }

    // Every value must be one the slip form takes in that field, checked with the form's own
    // rules: a row with a value that breaks one is refused with the line and the reason, and
    // nothing is cut or changed to make it fit.
    void valoriNonAmmessi_data() {
        // Each row gives the values in the archive's own field order, and the test puts a matching
        // header above it. Limits are tried on both sides where it matters, such as 12 and 13
        // digits for conto or 80 and 81 characters for causale1.
        QTest::addColumn<int>("archivio");
        QTest::addColumn<QByteArray>("riga");
        QTest::addColumn<QString>("motivo"); // empty: the row is taken
        const int e = int(Archivio::esecutori), i = int(Archivio::intestati),
                  c = int(Archivio::causali);
        QTest::newRow("conto of 13 digits")
            << i << QByteArray("1234567890123;Ente;") << "conto ha 13 caratteri, al massimo 12";
        QTest::newRow("conto of 12 digits") << i << QByteArray("123456789012;Ente;") << "";
        QTest::newRow("conto with letters") << i << QByteArray("12AB;Ente;")
                                            << "conto: «12AB» contiene «A», ma vi vanno solo cifre";
        QTest::newRow("conto with a space")
            << i << QByteArray("1234 5678;Ente;")
            << "conto: «1234 5678» contiene « », ma vi vanno solo cifre";
        QTest::newRow("CAP with the letter O")
            << e << QByteArray("Rossi;;;8O134;")
            << "cap: «8O134» contiene «O», ma vi vanno solo cifre";
        QTest::newRow("CAP of 6 digits")
            << e << QByteArray("Rossi;;;801340;") << "cap ha 6 caratteri, al massimo 5";
        QTest::newRow("surname with double quotes")
            << e << QByteArray("\"Rossi \"\"Il Biondo\"\"\";;;;")
            << "cognome: «Rossi \"Il Biondo\"» contiene «\"», che nel modulo non si può scrivere";
        QTest::newRow("first name with #")
            << e << QByteArray("Marco;Marco #2;;;")
            << "nome: «Marco #2» contiene «#», che nel modulo non si può scrivere";
        QTest::newRow("a letter Windows-1252 lacks")
            << e << QByteArray("Łukasz;;;;")
            << "cognome: «Łukasz» contiene «Ł», un carattere che i file di Tarvessi non possono "
               "contenere";
        // The emoji takes two units in a QString. The message must quote it whole, since half of
        // the pair would show as an unreadable character.
        QTest::newRow("an emoji") << c << QByteArray("Quota 🎉;")
                                  << "causale1: «Quota 🎉» contiene «🎉», un carattere "
                                     "che i file di Tarvessi non possono contenere";
        QTest::newRow("surname of 25 letters") << e << QByteArray("Abcdefghijklmnopqrstuvwxy;;;;")
                                               << "cognome ha 25 caratteri, al massimo 24";
        QTest::newRow("town of 20 letters") << e << QByteArray("Rossi;;;;San Giorgio di Piano")
                                            << "località ha 20 caratteri, al massimo 18";
        QTest::newRow("holder of 35 letters") << i << QByteArray("1;") + QByteArray(35, 'x') + ";"
                                              << "intestato1 ha 35 caratteri, al massimo 34";
        QTest::newRow("reason of 81 letters") << c << QByteArray(81, 'x') + ";"
                                              << "causale1 ha 81 caratteri, al massimo 80";
        // This row holds a value at the full width and the punctuation that is allowed, to show
        // that the ban on # and on the double quote does not extend to other signs.
        QTest::newRow("reason of 80 letters, what the form allows")
            << c << QByteArray(80, 'x') + ";!$%&'"
            << "";
        QTest::newRow("a line break inside quotes")
            << e << QByteArray("Rossi;\"Anna\nMaria\";;;")
            << "nome: «Anna\nMaria» va a capo o contiene un carattere di controllo";
        // Both faults are joined in one reason, in field order, so the user can correct the row in
        // one go. It still counts as one refused row, and for each value only the first wrong
        // character is named.
        QTest::newRow("two bad values: both told")
            << e << QByteArray("Rossi #1;;;0O100;")
            << "cognome: «Rossi #1» contiene «#», che nel modulo non si può scrivere; cap: «0O100» "
               "contiene «O», ma vi vanno solo cifre";
        QTest::newRow("accents, € and Œ of Windows-1252")
            << e << QByteArray("Œdipe Niccolò;€uro;;;") << "";
        // The value has 5000 characters, but the message says "più di 1000" instead of a figure.
        // An exact count is told only for shorter values, such as the 81 above.
        QTest::newRow("a value longer than a row keeps whole")
            << c << QByteArray(5000, 'x') + ";"
            << "causale1 ha più di 1000 caratteri, al massimo 80";
    }
    void valoriNonAmmessi() {
        QFETCH(int, archivio);
        QFETCH(QByteArray, riga);
        QFETCH(QString, motivo);
        const DescrizioneArchivio& d = descrizione(Archivio(archivio));
        QByteArray file;
        // The header is built from the first accepted name of every field, so it matches whatever
        // the archive is and a refusal can come only from the value under test.
        for (const CampoArchivio& c : d.campi)
            file += c.colonne.front().toUtf8() + ';';
        file += "\n" + riga + "\n";
        PianoImportazione piano;
        // A bad value refuses its row and not the file, so preparing succeeds in both cases and
        // the outcome has to be read from the plan.
        QVERIFY(preparaImportazione(Archivio(archivio), file, piano));
        if (motivo.isEmpty()) {
            QCOMPARE(piano.nuovi.size(), 1);
            QVERIFY(piano.scartate.isEmpty());
            return;
        }
        QVERIFY(piano.nuovi.isEmpty());
        QCOMPARE(piano.righeScartate, 1);
        QCOMPARE(descrivi(piano.scartate), QStringList{"2: " + motivo});
    }

    // The check alone, as every import calls it: the field, the text, the reason or nothing.
    void controlloDiUnValore() {
        // A null or empty result means the value is accepted. Leading zeros are fine in conto
        // because it is a string of digits and not a number, which is also why a minus sign is
        // refused. An empty value passes here: a missing required field is found by the plan, not
        // by this check.
        const DescrizioneArchivio& e = descrizione(Archivio::esecutori);
        const DescrizioneArchivio& i = descrizione(Archivio::intestati);
        QCOMPARE(valoreNonAmmesso(i.campi[0], QStringLiteral("000012345678")), QString());
        QCOMPARE(valoreNonAmmesso(i.campi[0], QStringLiteral("-12")),
                 QStringLiteral("conto: «-12» contiene «-», ma vi vanno solo cifre"));
        QCOMPARE(valoreNonAmmesso(e.campi[4], QStringLiteral("Forlì")), QString());
        QCOMPARE(valoreNonAmmesso(e.campi[1], QString()), QString());
    }

    // Beyond the first refused rows only the count grows; the plan stops reading at the first
    // new entry the archive has no room for.
    void pianoLimitato() {
        QByteArray csv = "causale1\n";
        for (int i = 0; i < 1000; ++i)
            csv += "#" + QByteArray::number(i) + "\n";
        PianoImportazione piano;
        QVERIFY(preparaImportazione(Archivio::causali, csv, piano));
        QCOMPARE(piano.righeScartate, 1000);
        QCOMPARE(piano.scartate.size(), RIGHE_SCARTATE_ELENCATE);
        QCOMPARE(piano.scartate.last().linea, RIGHE_SCARTATE_ELENCATE + 1);

        // One entry and MAX_VOCI - 3 blank records make MAX_VOCI - 2, which leaves two places. The
        // file, "impost" and the counter in memory are all set to that number, so that they agree.
        const QByteArray pieno = caus("Acqua") + caus({}).repeated(MAX_VOCI - 3);
        scriviFile(NOME_ARCHCAUSALI, pieno);
        scriviFile(NOME_IMPOST, impost(0, 0, MAX_VOCI - 2));
        nCausali = MAX_VOCI - 2;
        // Gas and Luce take the two free places, and Telefono is the third new entry that makes
        // the plan too large. Reading stops there, so neither the existing Acqua nor the bad "#"
        // is counted. The same plan object is used again, so the 1000 refusals from before must
        // have been cleared.
        QVERIFY(preparaImportazione(Archivio::causali, "causale1\nGas\nLuce\nTelefono\nAcqua\n#\n",
                                    piano));
        QVERIFY(piano.troppe());
        QCOMPARE(piano.nuovi.size(), 3);
        QCOMPARE(piano.esistenti.size() + piano.righeScartate, 0); // not read past Telefono
    }

    // Entries whose key is in the archive: replaced or kept as chosen; the new ones go at the
    // end in file order; the counter follows.
    void voceEsistente_data() {
        QTest::addColumn<bool>("sostituisci");
        QTest::newRow("sostituisci") << true;
        QTest::newRow("mantieni") << false;
    }
    void voceEsistente() {
        QFETCH(bool, sostituisci);
        scriviFile(NOME_ARCHCAUSALI, caus("Tassa rifiuti", "2023") + caus("Bollo", "auto"));
        scriviFile(NOME_IMPOST, impost(0, 0, 2));
        nCausali = 2;
        PianoImportazione piano;
        // For causali the key is causale1 alone: "Tassa rifiuti" matches although the year in
        // causale2 differs. A replacement would not be possible if the second field were part of
        // the key.
        QVERIFY(preparaImportazione(
            Archivio::causali, QByteArray("causale1;causale2\nAcqua;2024\nTassa rifiuti;2024\n"),
            piano));
        QCOMPARE(piano.nuovi.size(), 1);
        QCOMPARE(piano.esistenti.size(), 1);
        // Positions in the archive count from 1, so this is the first record. The preview counts
        // from 0 over the rows of the file, where "Tassa rifiuti" comes second.
        QCOMPARE(piano.esistenti.front().first, 1);
        QVERIFY(piano.anteprima[1].esistente);

        const EsitoImportazione esito =
            eseguiImportazione(piano, sostituisci ? Doppioni::sostituisci : Doppioni::mantieni);
        QCOMPARE(esito.stato, EsitoImportazione::fatta);
        QCOMPARE(esito.aggiunte, 1);
        QCOMPARE(esito.sostituite, sostituisci ? 1 : 0);
        // A replaced entry keeps its place, so the order of the list does not change, and the new
        // one goes to the end although it comes first in the file. With two entries and one
        // addition the counter becomes 3 in both modes.
        QCOMPARE(contenuto(NOME_ARCHCAUSALI), caus("Tassa rifiuti", sostituisci ? "2024" : "2023") +
                                                  caus("Bollo", "auto") + caus("Acqua", "2024"));
        QCOMPARE(contenuto(NOME_IMPOST), impost(0, 0, 3));
        QCOMPARE(nCausali, qint16(3));
        QVERIFY(!QFile::exists(percorsoFile(NOME_CANC)));
    }

    // A failure at any step leaves the archive's entries, "impost" and the counter as they were.
    // (Records past the counter, which no operation reads, are cut from the old file before a
    // longer archive's counter is written: see the kill test below.)
    void tuttoONiente_data() {
        // Each row breaks a different step of the import, and the same checks must hold whatever
        // had been done by then.
        QTest::addColumn<QString>("passo");
        QTest::newRow("rinomina di canc") << "rinomina";
        QTest::newRow("scrittura del contatore") << "contatore";
        QTest::newRow("disco pieno scrivendo canc") << "canc";
    }
    void tuttoONiente() {
        QFETCH(QString, passo);
        const QByteArray archivio = esec("Rossi", "Mario") + esec("Bianchi");
        // The counter says 2 while the file holds three records. "Vecchio" lies past the counter
        // and must not reappear as an entry, whether the import fails or the program is started
        // again.
        scriviFile(NOME_ARCHESECUTORI, archivio + esec("Vecchio"));
        scriviFile(NOME_IMPOST, impost(2, 0, 0));
        nEsecutori = 2;
        PianoImportazione piano;
        QVERIFY(preparaImportazione(Archivio::esecutori,
                                    QByteArray("cognome;nome\nVerdi;Ugo\nRossi;Mario;x\n"), piano));
        // The fault is set after the plan is ready, so it strikes the writing of the import and
        // not its preparation.
        if (passo == "rinomina")
            iniettaGuasto(OperazioneDisco::rinomina, 1, EIO);
        else if (passo == "contatore")
            guastoSulFile(OperazioneDisco::apertura, NOME_IMPOST, 2, EROFS);
        else
            iniettaGuasto(OperazioneDisco::scrittura, 1, ENOSPC, true);
        const EsitoImportazione esito = eseguiImportazione(piano, Doppioni::sostituisci);
        QCOMPARE(esito.stato, EsitoImportazione::nonFatta);
        // The message must name the data folder, so the user knows which place on the disk could
        // not be written.
        QVERIFY2(esito.motivo.contains(percorsoDati()), qPrintable(esito.motivo));
        QCOMPARE(contenuto(NOME_ARCHESECUTORI).left(archivio.size()), archivio);
        QCOMPARE(contenuto(NOME_IMPOST), impost(2, 0, 0));
        QCOMPARE(nEsecutori, qint16(2));
        QVERIFY(!QFile::exists(percorsoFile(NOME_CANC)));
        // The faults are lifted before the restart, so that the start-up reads the disk normally
        // and what it lists is what the failed import left behind.
        togliGuasti();
        QVERIFY(riavvia(m_dir->path()).isEmpty());
        QCOMPARE(voci(descrizione(Archivio::esecutori)), (QStringList{"Rossi   Mario", "Bianchi"}));
    }

    // With no archive file before, a failed counter leaves no archive file after.
    void tuttoONienteSenzaArchivio() {
        PianoImportazione piano;
        QVERIFY(preparaImportazione(Archivio::intestati, QByteArray("intestato1\nACI\n"), piano));
        guastoSulFile(OperazioneDisco::apertura, NOME_IMPOST, 2, EROFS);
        QCOMPARE(eseguiImportazione(piano, Doppioni::mantieni).stato, EsitoImportazione::nonFatta);
        QVERIFY(!QFile::exists(percorsoFile(NOME_ARCHINTESTATI)));
        QCOMPARE(nIntestati, qint16(0));
    }

    // The import stopped by a kill before every call it makes to the disk, then a start-up:
    // the list is the old one or the new one, whole, never part of the import; no scratch file
    // is left and the next save goes after the last entry.
    void uccisioneDuranteLImportazione_data() {
        QTest::addColumn<QByteArray>("archivio");
        QTest::addColumn<int>("contatore");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<bool>("sostituisci");
        // The shared file changes Rossi's address and adds Bianchi, so three entries become four
        // with Sostituisci. The row with changes only keeps the length and the counter the same,
        // so just the content can tell old from new. With "Morto" past the counter, raising the
        // counter to 4 before the records are in place would bring that dead record back.
        const QByteArray tre = esec("Rossi", "Mario", "Via Roma 1") + esec("Verdi") + esec("Neri");
        const QByteArray csv = "cognome;nome;indirizzo\nRossi;Mario;Via Nuova 5\nBianchi;Anna;\n";
        QTest::newRow("Sostituisci: one changed, one new") << tre << 3 << csv << true;
        QTest::newRow("Mantieni: one new") << tre << 3 << csv << false;
        QTest::newRow("Sostituisci: only changes, same length")
            << tre << 3 << QByteArray("cognome;nome;indirizzo\nRossi;Mario;Via Nuova 5\n") << true;
        QTest::newRow("a record past the counter, left by a killed save")
            << tre + esec("Morto") << 3 << csv << true;
        QTest::newRow("no archive file yet") << QByteArray() << 0 << csv << true;
    }
    void uccisioneDuranteLImportazione() {
        QFETCH(QByteArray, archivio);
        QFETCH(int, contatore);
        QFETCH(QByteArray, csv);
        QFETCH(bool, sostituisci);
        const DescrizioneArchivio& d = descrizione(Archivio::esecutori);
        if (!archivio.isEmpty())
            scriviFile(NOME_ARCHESECUTORI, archivio);
        // A second archive with one entry shares "impost". Its counter is checked after every
        // kill, because writing one counter must not disturb the others.
        scriviFile(NOME_IMPOST, impost(qint16(contatore), 1, 0));
        scriviFile(NOME_ARCHINTESTATI, inte("1", "ACI"));
        // The restart brings the counters from the disk into memory, so none is assigned by hand
        // in this test.
        QVERIFY(riavvia(m_dir->path()).isEmpty());
        const QString dati = m_dir->path();
        // A payer record is 95 bytes: 24 + 24 + 24 + 5 + 18. Cutting at the counter leaves out any
        // record past it. With no archive file the counter is 0, so the text that contenuto gives
        // for a missing file is cut to nothing.
        const QByteArray recordPrima = contenuto(NOME_ARCHESECUTORI).left(contatore * 95);
        PianoImportazione piano;
        QVERIFY(preparaImportazione(Archivio::esecutori, csv, piano));
        QTemporaryDir dove;
        // The import runs to its end here, and each point returned has a folder to start up from
        // and the name of its step. A comparison that fails inside the lambda leaves only the
        // lambda, and the test goes on.
        const auto punti = uccisioniDurante(dove, [&] {
            QCOMPARE(
                eseguiImportazione(piano, sostituisci ? Doppioni::sostituisci : Doppioni::mantieni)
                    .stato,
                EsitoImportazione::fatta);
        });
        const QByteArray recordDopo = contenuto(NOME_ARCHESECUTORI).left(nEsecutori * 95);
        // If old and new were the same bytes, the check below would accept anything.
        QVERIFY(recordDopo != recordPrima);
        int vecchi = 0, nuovi = 0;
        for (const PuntoDiUccisione& p : punti) {
            // Starting up on the folder of a kill point moves the data path there and reloads the
            // counters, so nEsecutori below is the number that start-up found and not the one left
            // by the finished import.
            QVERIFY2(riavvia(p.cartella).isEmpty(), qPrintable(p.passo));
            const QByteArray entrate = contenuto(NOME_ARCHESECUTORI).left(nEsecutori * 95);
            QVERIFY2(entrate == recordPrima || entrate == recordDopo,
                     qPrintable(p.passo + QStringLiteral(": ") + voci(d).join(u',')));
            (entrate == recordPrima ? vecchi : nuovi)++;
            QCOMPARE(nIntestati, qint16(1));
            // Hidden files are listed too, so a temporary file left under a hidden name is not
            // missed.
            const QStringList resti = QDir(p.cartella).entryList(QDir::Files | QDir::Hidden);
            for (const QString& nome : resti)
                QVERIFY2(nome != "canc" && !eNomeTemporaneo(nome), qPrintable(p.passo + nome));
            // This adds an entry to the folder, so it has to come after the checks on what the
            // kill left there.
            QVERIFY2(aggiungiDopo(d), qPrintable(p.passo));
        }
        // Both outcomes must have been seen. If all the points gave the same list, they would not
        // span the moment when the import takes effect.
        QVERIFY(vecchi > 0 && nuovi > 0);
        impostaPercorsoDati(dati);
    }

    // The plan was made on an empty list, so Acqua would become the first record. Another save has
    // put Luce there in the meantime. The import has to notice the change on the disk and refuse,
    // or it would write over an entry the plan knows nothing about.
    void archivioCambiatoDopoIlPiano() {
        PianoImportazione piano;
        QVERIFY(preparaImportazione(Archivio::causali, QByteArray("causale1\nAcqua\n"), piano));
        // A save in between, by this copy or another: the archive and its counter on disk move.
        scriviFile(NOME_ARCHCAUSALI, caus("Luce"));
        // Only the disk is changed and nCausali is left alone, as when another copy of the program
        // has saved. A check against memory alone would find nothing different.
        scriviFile(NOME_IMPOST, impost(0, 0, 1));
        QCOMPARE(eseguiImportazione(piano, Doppioni::mantieni).stato, EsitoImportazione::nonFatta);
        QCOMPARE(contenuto(NOME_ARCHCAUSALI), caus("Luce"));
        QCOMPARE(contenuto(NOME_IMPOST), impost(0, 0, 1));
    }

    // The limit counts only the new entries; entries already in the list take no new place.
    void limite() {
        // As long on disk as the counter says: blank records after the first.
        const QByteArray pieno = caus("Acqua") + caus({}).repeated(MAX_VOCI - 3);
        scriviFile(NOME_ARCHCAUSALI, pieno);
        scriviFile(NOME_IMPOST, impost(0, 0, MAX_VOCI - 2));
        nCausali = MAX_VOCI - 2;
        PianoImportazione piano;
        // Acqua is already in the list, so three new entries compete for two places. The import is
        // refused whole: Gas and Luce, which would fit, are not added either.
        QVERIFY(preparaImportazione(Archivio::causali,
                                    QByteArray("causale1\nAcqua\nGas\nLuce\nTelefono\n"), piano));
        QCOMPARE(piano.nuovi.size(), 3);
        QCOMPARE(piano.esistenti.size(), 1);
        QCOMPARE(piano.postiLiberi(), 2);
        QVERIFY(piano.troppe());
        QCOMPARE(eseguiImportazione(piano, Doppioni::mantieni).stato, EsitoImportazione::nonFatta);
        QCOMPARE(contenuto(NOME_ARCHCAUSALI), pieno);
        QCOMPARE(nCausali, qint16(MAX_VOCI - 2));

        // Without Telefono the two new entries fill the archive exactly to MAX_VOCI, which is
        // still allowed. This second plan also shows that the refused import left the archive
        // usable.
        QVERIFY(preparaImportazione(Archivio::causali, QByteArray("causale1\nAcqua\nGas\nLuce\n"),
                                    piano));
        QVERIFY(!piano.troppe());
        QCOMPARE(eseguiImportazione(piano, Doppioni::mantieni).stato, EsitoImportazione::fatta);
        QCOMPARE(nCausali, qint16(MAX_VOCI));
        QCOMPARE(contenuto(NOME_IMPOST), impost(0, 0, MAX_VOCI));
    }

    // Entries go out in archive order and not sorted, so Zanetti stays before D'Amico. The padding
    // of the fixed fields is removed, and blank fields leave just their separators. Exporting an
    // empty list must not create its archive file.
    void esportazione() {
        scriviFile(NOME_ARCHESECUTORI,
                   esec("Zanetti", "Luca", "Via Po 3", "10124", "Torino") + esec("D'Amico"));
        nEsecutori = 2;
        QByteArray scritto;
        QVERIFY(contenutoEsportazione(Archivio::esecutori, scritto));
        QCOMPARE(scritto, QByteArray("\xEF\xBB\xBF"
                                     "cognome;nome;indirizzo;cap;località\r\n"
                                     "Zanetti;Luca;Via Po 3;10124;Torino\r\n"
                                     "D'Amico;;;;\r\n"));
        nIntestati = 0; // an empty list gives a sheet with the header alone
        QVERIFY(contenutoEsportazione(Archivio::intestati, scritto));
        QCOMPARE(scritto, QByteArray("\xEF\xBB\xBF"
                                     "conto;intestato1;intestato2\r\n"));
        QVERIFY(!QFile::exists(percorsoFile(NOME_ARCHINTESTATI)));
    }

    // Exported and imported into an empty archive, every archive comes back byte for byte:
    // record order, separators and quotes inside values, characters beyond ASCII.
    void andataERitorno_data() {
        // The first row joins records from the fixtures with one built field by field through cp,
        // because Œ and € are beyond Latin-1. Its widths must add up to a full record, 24 + 24 +
        // 24 + 5 + 18 = 95, or the records after it would be read out of step.
        QTest::addColumn<int>("archivio");
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("esecutori")
            << int(Archivio::esecutori)
            << esec("Zanetti", "Luca", "Via Po, 3", "10124", "Torino") + esec("Rossi") +
                   cp(QStringLiteral("Niccolò"), 24) + cp(QStringLiteral("Œdipe, l'Edo"), 24) +
                   cp(QStringLiteral("Via €; 1"), 24) + cp("00100", 5) +
                   cp(QStringLiteral("Città"), 18) + esec("Abate", "Anna");
        QTest::newRow("intestati")
            << int(Archivio::intestati)
            << inte("123456789012", "Comune di Roma", "Tributi; TARI") + inte("", "ACI");
        QTest::newRow("causali") << int(Archivio::causali)
                                 << caus("Quota 2025", "socio 'ordinario'") + caus("Gas");
        // What a spreadsheet would run as a formula or a link goes out as text and comes back
        // as it was.
        QTest::newRow("formule") << int(Archivio::causali)
                                 << caus("=1+1", "+1+cmd|' /C calc'!A0") + caus("@SUM(1+1)", "-2") +
                                        caus("=HYPERLINK('http://x.y')", "'=già protetta") +
                                        caus("'", "''+x") + caus("Quota - 2025", "a=b");
    }
    void andataERitorno() {
        QFETCH(int, archivio);
        QFETCH(QByteArray, record);
        const DescrizioneArchivio& d = descrizione(Archivio(archivio));
        scriviFile(d.nomeFile, record);
        // The number of entries comes from the length of the bytes: the three payer records are
        // 285 bytes, and 285 / 95 gives 3. The fixtures must therefore be whole records.
        contatore(d) = qint16(record.size() / d.lunghezzaRecord);
        QByteArray esportato;
        QVERIFY(contenutoEsportazione(Archivio(archivio), esportato));

        // Removing the file and clearing the counter makes the list empty again. Otherwise every
        // exported row would match an entry already there, and with Mantieni nothing would be
        // written.
        QVERIFY(QFile::remove(percorsoFile(d.nomeFile)));
        contatore(d) = 0;
        PianoImportazione piano;
        QVERIFY(preparaImportazione(Archivio(archivio), esportato, piano));
        QVERIFY(piano.scartate.isEmpty());
        QCOMPARE(eseguiImportazione(piano, Doppioni::mantieni).stato, EsitoImportazione::fatta);
        QCOMPARE(contenuto(d.nomeFile), record);
        QCOMPARE(contatore(d), qint16(record.size() / d.lunghezzaRecord));
    }

    // The export's cells that begin as a formula does carry a leading "'": a spreadsheet shows
    // them as text.
    void esportazioneDiFormule() {
        // The guard is added for a first character of =, @, - or +, and also for a value that
        // already begins with "'=", which goes out as "''=". The import can then take off one
        // apostrophe and get the original back. An empty field gets none, and neither do the
        // apostrophe in D'Amico and the dash in A-B, which are not at the start.
        scriviFile(NOME_ARCHESECUTORI, esec("=1+1", "@SUM(1+1)", "-3", "", "+39") +
                                           esec("D'Amico", "'=x") + esec("Rossi", "A-B"));
        nEsecutori = 3;
        QByteArray scritto;
        QVERIFY(contenutoEsportazione(Archivio::esecutori, scritto));
        QCOMPARE(scritto, QByteArray("\xEF\xBB\xBF"
                                     "cognome;nome;indirizzo;cap;località\r\n"
                                     "'=1+1;'@SUM(1+1);'-3;;'+39\r\n"
                                     "D'Amico;''=x;;;\r\n"
                                     "Rossi;A-B;;;\r\n"));
    }
};

// No widget is used here, so the tests run on a core application and need no display.
QTEST_GUILESS_MAIN(TstElencoCsv)
#include "tst_elencocsv.moc"
