#include "app/frmmdi.h"
#include "cartelladati.h"
#include "dialoghiprova.h"
#include "finestraprova.h"
#include "print/anteprima.h"
#include "print/stampa.h"
#include "print/stampanteqt.h"
#include "slip/frminf.h"
#include "stampa/bollettinoprova.h"
#include "stampa/verificapdf.h"
#include "stampanteregistra.h"
#include "storage/percorsi.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A run of what a layout printed: a whole text (passo 0), or characters printed one by one at
// equal steps on one row (passo < 0 when they go leftwards, as the figures of the amount do).
struct Riga {
    QString testo;
    // Where the run starts: the position of the first character printed, which for the figures of
    // the amount is the rightmost one.
    double x = 0;
    double y = 0;
    // Distance from one character to the next. Expected tables give 0 both for a whole text and
    // for a single character, which has no neighbour to measure from.
    double passo = 0;
    double punti = 0;
    int numero = 1; // characters printed one by one; 1 for a whole text
    // The count `numero` is left out of the comparison: righe() gives 0 to a whole text, while the
    // rows of the expected tables leave the default 1. Positions come from repeated sums of steps
    // such as 3.8, so they are compared with a tolerance and not bit by bit.
    bool operator==(const Riga& o) const {
        auto uguale = [](double a, double b) { return std::abs(a - b) < 1e-9; };
        return testo == o.testo && uguale(x, o.x) && uguale(y, o.y) && uguale(passo, o.passo) &&
               uguale(punti, o.punti);
    }
    // Position of the last character, n - 1 steps from the first. Eight figures from 352 at -3.8
    // end at 352 - 7 * 3.8 = 325.4; a single character ends where it starts.
    double ultimaX() const { return x + (caratteri(testo).size() - 1) * passo; }
};

// QCOMPARE finds this overload through the type of its argument and uses it to show the two runs
// that differ. The caller frees the string, so it has to come from QTest::toString and not from a
// local buffer.
char* toString(const Riga& r) {
    return QTest::toString(QStringLiteral("{\"%1\", %2, %3, passo %4, %5 pt}")
                               .arg(r.testo)
                               .arg(r.x)
                               .arg(r.y)
                               .arg(r.passo)
                               .arg(r.punti));
}

// Groups the recorded texts into runs, leaving out those that draw nothing.
QList<Riga> righe(const QList<StampanteRegistra::Testo>& testi) {
    // Runs keep the order of printing, so comparing the result with a table also checks the order
    // in which the fields are printed.
    QList<Riga> r;
    // Position of the last character taken, needed because the step is measured from the neighbour
    // and not from the start of the run.
    double ultimaX = 0;
    for (const auto& t : testi) {
        // The page is opened by printing an empty text, which the recorder keeps with the others.
        if (t.testo.isEmpty())
            continue;
        const bool carattere = caratteri(t.testo).size() == 1;
        // A run can grow only while it is made of single characters: a whole text enters with
        // numero 0 and so closes the way to whatever follows it.
        if (carattere && !r.isEmpty() && r.last().numero > 0 &&
            caratteri(r.last().testo).size() == r.last().numero) {
            Riga& u = r.last();
            // Signed, so that figures written leftwards give a negative step: from 115 to 110.5 it
            // is -4.5.
            const double passo = t.x - ultimaX;
            const bool stessaRiga = t.y == u.y && t.punti == u.punti;
            // The second character sets the step, and the later ones must repeat it. After
            // 87654321, printed from 115 at -4.5, the last figure stands at 83.5; the first of the
            // cents at 120 would be a step of 36.5, so it opens a new run. A distance of zero is
            // refused as well, since it would overprint and not advance.
            if (stessaRiga && (u.numero == 1 ? passo != 0 : std::abs(passo - u.passo) < 1e-9)) {
                u.passo = passo;
                u.testo += t.testo;
                ++u.numero;
                ultimaX = t.x;
                continue;
            }
        }
        // The last value marks the kind of run: 1 for a character that others may join, 0 for a
        // text printed whole.
        r << Riga{t.testo, t.x, t.y, 0, t.punti, carattere ? 1 : 0};
        ultimaX = t.x;
    }
    for (Riga& u : r)
        if (u.numero == 1)
            u.passo = 0;
    // A name line of empty fields is a lone space: nothing to see.
    r.removeIf([](const Riga& u) { return u.testo.trimmed().isEmpty(); });
    return r;
}

// This and the next constants repeat the values that compilato() puts on the slip, as they must
// appear in print. If compilato() changes, the tables built on them have to change too. The
// figures after the slash are the ones printed as cents.
const QString LETTERE =
    QStringLiteral("dodicimilionitrecentoquarantacinquemilaseicentosettantaotto/90");
const QString INT1 = QStringLiteral("COMUNE DI SAMONE - UFFICIO TRIBUTI");
// The leading spaces tell two printing rules apart: the receipts print them as they are, the boxes
// of the slip drop them.
const QString INT2 = QStringLiteral("   UFFICIO ENTRATE");
// Printed whole on each part, so the outer spaces stay both on the receipts and on the slip.
const QString CAUS1 = QStringLiteral("  TASSA RIFIUTI 2024 ");
const QString CAUS2 = QStringLiteral("RATA UNICA");
// The receipts keep the outer spaces. The boxes of the slip start at the C and hold 24 characters,
// inner spaces included, on one row.
const QString NOMINATIVO = QStringLiteral(" CARDINALI MARIA VITTORIA ");
const QString VIA = QStringLiteral("VIA GARIBALDI 12/B");

// Any number other than 1 selects the layout with two receipts. Being outside the test class, this
// function reaches the free functions directly; inside the class the slots of the same names hide
// them.
const Impaginazione& impaginazione(int ricevute) {
    return ricevute == 1 ? impaginazioneUnaRicevuta() : impaginazioneDueRicevute();
}

// A plain grey JPEG is enough for the page set-up to load. Its 60 by 40 pixels come back in the
// expected "PaintPicture 60x40" calls, so changing the size here means changing those lists. A
// failed QVERIFY marks the test as failed but returns only from this function, and the caller goes
// on.
void scriviFigura(const QString& nome) {
    QImage figura(60, 40, QImage::Format_Grayscale8);
    figura.fill(200);
    QVERIFY(figura.save(percorsoFile(nome), "JPG"));
}

// Every call but the positions and the texts of the items: the page set-up, the font sizes
// and the end.
QStringList impostazioni(const QStringList& chiamate) {
    // "PrintText " with its space is 10 characters long: the bare call, which opens the page, is
    // kept, while a longer one carries a text and is dropped.
    QStringList r;
    for (const QString& c : chiamate)
        if (!c.startsWith(QLatin1String("Current")) &&
            !(c.startsWith(QLatin1String("PrintText ")) && c.size() > 10))
            r << c;
    return r;
}
} // namespace

// The slots ending in _data fill the table of rows for the test whose name they carry, and QtTest
// runs init() and the test once for each row. Several slots have the same name as a function under
// test, so the class must write :: to reach that function.
class TstStampa : public QObject {
    Q_OBJECT
    std::unique_ptr<CartellaDati> m_dir;

    // Prints on a recorder and returns the runs. A test that needs the calls too passes its own
    // recorder; otherwise a local one is used and thrown away.
    QList<Riga> stampa(int ricevute, const Versamento& v, StampanteRegistra* r = nullptr) {
        StampanteRegistra locale;
        StampanteRegistra& s = r ? *r : locale;
        const EsitoStampa e = stampaBollettino(s, impaginazione(ricevute), v);
        // A failed print does not stop here: the warning gives the reason, and the comparison made
        // by the caller then fails on the runs that are missing.
        if (e.tipo != EsitoStampa::stampato)
            qWarning() << "stampa non riuscita:" << e.messaggio;
        return righe(s.testi);
    }

private slots:
    // The folder is checked before the pictures are written into it. Both are needed, because each
    // layout loads its own picture and a missing one ends the print with an error.
    void init() {
        m_dir = std::make_unique<CartellaDati>();
        QVERIFY(m_dir->valida());
        scriviFigura(NOME_BOLLETTINO1);
        scriviFigura(NOME_BOLLETTINO3);
    }

    // The two values come from different fields: `parte` is read from the amount in figures,
    // `cent` from the amount in words, after the slash. Neither looks at the other field.
    void letture_data() {
        QTest::addColumn<QString>("importo");
        QTest::addColumn<QString>("lettere");
        QTest::addColumn<QString>("parte");
        QTest::addColumn<QString>("cent");
        QTest::newRow("senza separatore") << "125"
                                          << "centoventicinque/00"
                                          << "125"
                                          << "00";
        // The whole part ends at the first dot or comma, so "1.234,56" gives "1". The cents are
        // the 23 of the words, not the 56 of the figures.
        QTest::newRow("il punto chiude") << "1.234,56"
                                         << "uno/23"
                                         << "1"
                                         << "23";
        // Nothing stands before the comma, so the whole part is empty and not "0".
        QTest::newRow("nulla prima della virgola") << ",50"
                                                   << "/50"
                                                   << ""
                                                   << "50";
        // Outer spaces do not count in either field, and a single decimal such as ",1" has no
        // effect on the cents, which are the 10 of the words.
        QTest::newRow("spazi attorno") << "  42,1 "
                                       << " quarantadue/10  "
                                       << "42"
                                       << "10";
        QTest::newRow("vuoto") << ""
                               << ""
                               << ""
                               << "";
    }
    void letture() {
        QFETCH(QString, importo);
        QFETCH(QString, lettere);
        QFETCH(QString, parte);
        QFETCH(QString, cent);
        QCOMPARE(parteIntera(importo), parte);
        QCOMPARE(centesimi(lettere), cent);
    }

    // The check comes before the page is opened: a refused number leaves no document behind.
    void controllaConto_data() {
        // An empty message stands for an accepted number. The limit is 12 characters once the
        // outer spaces are gone, and an empty field is accepted, since a slip may be printed
        // without the number.
        QTest::addColumn<QString>("conto");
        QTest::addColumn<QString>("messaggio");
        const QString lungo = QStringLiteral("IL numero di conto corrente sembra troppo lungo.");
        const QString cifre =
            QStringLiteral("Il numero di conto corrente deve contenere solo numeri.");
        QTest::newRow("12 cifre") << "123456789012"
                                  << "";
        QTest::newRow("12 cifre tra spazi") << "  123456789012  "
                                            << "";
        QTest::newRow("vuoto") << ""
                               << "";
        QTest::newRow("solo spazi") << "   "
                                    << "";
        QTest::newRow("13 cifre") << "1234567890123" << lungo;
        // Both rules are broken here, 13 characters and a letter: the message about the length
        // wins, so the order of the two checks is fixed by this row.
        QTest::newRow("13 con lettera: prima la lunghezza") << "12345678901A3" << lungo;
        // Only outer spaces are forgiven; one between the figures counts as a character that is
        // not a figure.
        QTest::newRow("spazio interno") << "1234 5678" << cifre;
        // The sixth character is the letter O, not a zero.
        QTest::newRow("lettera") << "12345O78" << cifre;
        QTest::newRow("segno") << "-1234" << cifre;
        // U+0663 is a digit for Unicode but not one of 0 to 9, so a check based on the Unicode
        // class of digits would let it through.
        QTest::newRow("cifra araba orientale") << QString::fromUtf8("12\u0663") << cifre;
    }
    void controllaConto() {
        QFETCH(QString, conto);
        QFETCH(QString, messaggio);
        // The :: is needed because this slot has the same name as the function under test.
        QCOMPARE(::controllaConto(conto).motivo, messaggio);
        QCOMPARE(::controllaConto(conto).ok, messaggio.isEmpty());

        // The same number then goes through the whole print, on both layouts, to see that the
        // result of the check really decides whether a page is opened.
        for (int ricevute : {1, 2}) {
            Versamento v = compilato();
            v[Campo::conto] = conto;
            StampanteRegistra r;
            const EsitoStampa e = stampaBollettino(r, impaginazione(ricevute), v);
            if (messaggio.isEmpty()) {
                QCOMPARE(e.tipo, EsitoStampa::stampato);
                QCOMPARE(r.documentiConclusi(), 1);
            } else {
                // The refusal has its own outcome, distinct from a printer error, and carries the
                // message of the check unchanged.
                QCOMPARE(e.tipo, EsitoStampa::contoRifiutato);
                QCOMPARE(e.messaggio, messaggio);
                QVERIFY(!r.aperto());
                QVERIFY(r.testi.isEmpty());
                // Paper and orientation are set before the check, so they are the only calls a
                // refused print leaves. With one receipt there is no PaperSize, because that
                // layout takes the paper the printer already has.
                const QStringList attese = ricevute == 1
                                               ? QStringList{"Orientation 2"}
                                               : QStringList{"PaperSize 8", "Orientation 2"};
                QCOMPARE(r.chiamate, attese);
            }
        }
    }

    void sequenzaUnaRicevuta() {
        StampanteRegistra r;
        stampa(1, compilato(), &r);
        // The order matters as much as the calls. The empty PrintText opens the page, after paper,
        // orientation and first font. The two clip frames run from 4 to 134 and from 136 to 295
        // across, and from 56 to 153 down, so they lie between the lines drawn at 54 and 155.
        // NoClip has to come before those lines, which cross the whole width of 297.
        const QStringList attese = {
            "Orientation 2", "FontName Times New Roman", "FontSize 8", "PrintText ", "ScaleMode 6",
            "FontUnderline 0", "FontItalic 0", "FontBold 0",
            "LoadPictureFile " + percorsoFile(NOME_BOLLETTINO1), "PaintPicture 60x40 0 0 297 210",
            "FontSize 10",
            // items 1 to 16 at 10 pt, the two reasons of the slip part at 8, then 10 again; each
            // part's texts clipped to its frame
            "ClipRect 4 56 130 97", "ClipRect 136 56 159 97", "FontSize 8", "FontSize 10", "NoClip",
            "DrawStyle 2", "Line 0 54 297 54", "Line 0 155 297 155", "DrawStyle 0", "EndDoc"};
        // The lists are compared whole: an extra, missing or displaced set-up call fails the test,
        // while positions and texts are left to the layout tests.
        QCOMPARE(impostazioni(r.chiamate), attese);
        QCOMPARE(r.documentiConclusi(), 1);
    }

    void sequenzaDueRicevute() {
        StampanteRegistra r;
        stampa(2, compilato(), &r);
        // Here the paper is set too, before the page is opened. The three frames touch one
        // another: 48 + 86 = 134 is where the second starts, and 134 + 82 = 216 where the third
        // does. The size goes down to 8 for the payer in each part and must return to 10 before
        // the next one.
        const QStringList attese = {
            "PaperSize 8", "Orientation 2", "FontName Times New Roman", "FontSize 8", "PrintText ",
            "ScaleMode 6", "FontUnderline 0", "FontItalic 0", "FontBold 0",
            "LoadPictureFile " + percorsoFile(NOME_BOLLETTINO3), "PaintPicture 60x40 0 0 420 297",
            "FontSize 10",
            // payer at 8 pt on each part; no dotted lines, no size set back at the end
            "ClipRect 48 96 86 106", "FontSize 8", "FontSize 10", "ClipRect 134 96 82 106",
            "FontSize 8", "FontSize 10", "ClipRect 216 96 198 106", "FontSize 8", "NoClip",
            "EndDoc"};
        QCOMPARE(impostazioni(r.chiamate), attese);
    }

    void impaginazioneUnaRicevuta() {
        // Each row is text, x, y, step and size. A step of 0 is a text printed whole, any other a
        // text printed box by box. The amount 12345678 reads 87654321 because it is printed from
        // the units leftwards: the units stay at 115 whatever the length, and the higher figures
        // move away from the cents at 120.
        const QList<Riga> attese = {
            // receipt
            {"001234567890", 28, 63, 4, 10},
            {"87654321", 115, 63, -4.5, 10},
            {"90", 120, 63, 4, 10},
            {LETTERE, 28, 69, 0, 10},
            {INT1, 10, 78, 0, 10},
            {INT2, 10, 84, 0, 10}, // as shown: leading spaces printed
            {CAUS1, 10, 95, 0, 10},
            {CAUS2, 10, 101, 0, 10},
            {NOMINATIVO, 10, 110, 0, 10}, // 23 characters trimmed: one line, as shown
            {VIA, 20, 121, 0, 10},
            {"10010", 10, 126, 0, 10},
            {"SAMONE", 23, 126, 0, 10},
            // slip
            {"001234567890", 163, 63, 4, 10},
            {"87654321", 280, 63, -4.5, 10},
            {"90", 285, 63, 5, 10},
            {LETTERE, 172, 69, 0, 10},
            {INT1, 140, 78, 4.5, 10},
            {"UFFICIO ENTRATE", 140, 84, 4.5, 10}, // trimmed: leading spaces dropped
            {CAUS1, 152, 91, 0, 8},
            {CAUS2, 152, 95, 0, 8},
            {"CARDINALI MARIA VITTORIA", 184, 102, 4.5, 10},
            {VIA, 184, 117, 4.5, 10},
            {"10010", 184, 125, 4.5, 10},
            {"SAMONE", 211, 125, 4.5, 10},
        };
        QCOMPARE(stampa(1, compilato()), attese);
    }

    void impaginazioneDueRicevute() {
        // The second receipt is the first one moved 82 to the right with the same y: 71 becomes
        // 153, 99 becomes 181, 55 becomes 137. A change to one receipt therefore normally goes
        // with the same change to the other.
        const QList<Riga> attese = {
            // first receipt
            {"001234567890", 71, 107, 3.8, 10},
            {"87654321", 99, 116, -4, 10},
            {"90", 104, 116, 4, 10},
            {LETTERE, 65, 122, 0, 10},
            {INT1, 65, 127, 0, 10},
            {INT2, 65, 132, 0, 10},
            {CAUS1, 55, 141, 0, 10},
            {CAUS2, 55, 147, 0, 10},
            {NOMINATIVO, 65, 181, 0, 8},
            {VIA, 65, 187, 0, 8},
            {"10010", 60, 193, 0, 8},
            {"SAMONE", 87, 193, 0, 8},
            // second receipt
            {"001234567890", 153, 107, 3.8, 10},
            {"87654321", 181, 116, -4, 10},
            {"90", 186, 116, 4, 10},
            {LETTERE, 147, 122, 0, 10},
            {INT1, 147, 127, 0, 10},
            {INT2, 147, 132, 0, 10},
            {CAUS1, 137, 141, 0, 10},
            {CAUS2, 137, 147, 0, 10},
            {NOMINATIVO, 147, 181, 0, 8},
            {VIA, 147, 187, 0, 8},
            {"10010", 142, 193, 0, 8},
            {"SAMONE", 169, 193, 0, 8},
            // slip
            {"001234567890", 242, 107, 3.8, 10},
            {"87654321", 352, 107, -3.8, 10},
            {"90", 357, 107, 5, 10},
            {LETTERE, 265, 112, 0, 10},
            {INT1, 220, 122, 4.2, 10},
            {"UFFICIO ENTRATE", 220, 127, 4.2, 10},
            {CAUS1, 230, 135, 0, 10},
            {CAUS2, 230, 140, 0, 10},
            {"CARDINALI MARIA VITTORIA", 265, 150, 4.3, 8},
            {VIA, 265, 164, 4.3, 8},
            {"10010", 265, 172, 4.3, 8},
            {"SAMONE", 292, 172, 4.3, 8},
        };
        QCOMPARE(stampa(2, compilato()), attese);
    }

    // Where the longest values end, character by character.
    void estremi_data() {
        // The end of a run is x plus the step times the characters less one. The 34 characters of
        // the first holder line give 140 + 33 * 4.5 = 288.5; the five figures from 265 at 4.3 give
        // 265 + 4 * 4.3 = 282.2. The amounts end to the left of where they start.
        QTest::addColumn<int>("ricevute");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("ultima");
        QTest::newRow("1: intestatario di 34") << 1 << 140.0 << 78.0 << 288.5;
        QTest::newRow("1: nominativo di 24") << 1 << 184.0 << 102.0 << 287.5;
        QTest::newRow("2: conto, prima ricevuta") << 2 << 71.0 << 107.0 << 112.8;
        QTest::newRow("2: conto, seconda ricevuta") << 2 << 153.0 << 107.0 << 194.8;
        QTest::newRow("2: conto, bollettino") << 2 << 242.0 << 107.0 << 283.8;
        QTest::newRow("2: 8 cifre, bollettino") << 2 << 352.0 << 107.0 << 325.4;
        QTest::newRow("2: 8 cifre, prima ricevuta") << 2 << 99.0 << 116.0 << 71.0;
        QTest::newRow("2: CAP, bollettino") << 2 << 265.0 << 172.0 << 282.2;
        QTest::newRow("2: nominativo di 24") << 2 << 265.0 << 150.0 << 363.9;
    }
    void estremi() {
        QFETCH(int, ricevute);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, ultima);
        // The run is looked up by its starting point with an exact comparison, so x and y in the
        // table must be the very numbers of the layout. The first match decides the row.
        for (const Riga& r : stampa(ricevute, compilato()))
            if (r.x == x && r.y == y) {
                QVERIFY(std::abs(r.ultimaX() - ultima) < 1e-9);
                return;
            }
        // Reached when no run starts at the given point; without it a field that is no longer
        // printed would pass unnoticed.
        QFAIL("riga non stampata");
    }

    // Only the payer is filled in: what is printed is the name alone.
    void nominativo_data() {
        // The expected runs hold two renderings of the same name: the receipts join surname, one
        // space and name as typed, while the boxes of the slip trim both parts first.
        QTest::addColumn<int>("ricevute");
        QTest::addColumn<QString>("cognome");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QList<Riga>>("attese");
        // The space typed before the name adds to the joining one, hence the two spaces on the
        // receipt. In the boxes one space is left, and the 23 characters fit on one row.
        QTest::newRow("1: 12+11, una riga")
            << 1 << "BERTOLINELLI"
            << " GIANFRANCO "
            << QList<Riga>{{"BERTOLINELLI  GIANFRANCO ", 10, 110, 0, 10},
                           {"BERTOLINELLI GIANFRANCO", 184, 102, 4.5, 10}};
        // Joined with one space the two parts make 25 characters and go on two rows, while the 24
        // of CARDINALI MARIA VITTORIA stay on one. With this layout the receipt splits as well, 5
        // below the first row, and keeps the leading space; the slip splits 6 below.
        QTest::newRow("1: 12+12, due righe") << 1 << " BERTOLINELLI"
                                             << "GIANFRANCESC"
                                             << QList<Riga>{{" BERTOLINELLI", 10, 110, 0, 10},
                                                            {"GIANFRANCESC", 10, 115, 0, 10},
                                                            {"BERTOLINELLI", 184, 102, 4.5, 10},
                                                            {"GIANFRANCESC", 184, 108, 4.5, 10}};
        QTest::newRow("2: 23, una riga ovunque")
            << 2 << "CARDINALI"
            << "MARIA VITTORIA"
            << QList<Riga>{{"CARDINALI MARIA VITTORIA", 65, 181, 0, 8},
                           {"CARDINALI MARIA VITTORIA", 147, 181, 0, 8},
                           {"CARDINALI MARIA VITTORIA", 265, 150, 4.3, 8}};
        // With two receipts only the boxes of the slip split. The receipts print the whole name on
        // one row, trailing space included.
        QTest::newRow("2: 24, due righe solo sul bollettino")
            << 2 << "BERTOLINELLI"
            << "GIANFRANCESC "
            << QList<Riga>{{"BERTOLINELLI GIANFRANCESC ", 65, 181, 0, 8},
                           {"BERTOLINELLI GIANFRANCESC ", 147, 181, 0, 8},
                           {"BERTOLINELLI", 265, 150, 4.3, 8},
                           {"GIANFRANCESC", 265, 155, 4.3, 8}};
    }
    void nominativo() {
        QFETCH(int, ricevute);
        QFETCH(QString, cognome);
        QFETCH(QString, nome);
        QFETCH(QList<Riga>, attese);
        // The other fields stay empty and draw nothing that righe() keeps, so the table lists the
        // name alone.
        Versamento v;
        v[Campo::cognome] = cognome;
        v[Campo::nome] = nome;
        QCOMPARE(stampa(ricevute, v), attese);
    }

    // Only the amount is filled in.
    // Every character printed box by box is centred in its box, so that the widest capitals
    // stay inside both of its lines, at each font size the layouts use and on both forms. The
    // page measures as the printer does (Times New Roman at 1440 dpi); the box is where the
    // slip pictures draw it: `passo` wide, centred `centroCasella` right of the x, with lines
    // 0.2 mm thick.
    void glifiNelleCaselle_data() {
        QTest::addColumn<int>("modulo");
        QTest::newRow("una ricevuta") << 1;
        QTest::newRow("due ricevute") << 2;
    }
    void glifiNelleCaselle() {
        QFETCH(int, modulo);
        // The :: reaches the layouts; without it the names would mean the two test slots of this
        // class.
        const Impaginazione& imp =
            modulo == 1 ? ::impaginazioneUnaRicevuta() : ::impaginazioneDueRicevute();
        // A page that measures with the printer's metrics, the ink of each glyph included.
        struct Misura : StampanteRegistra {
            // Font metrics depend on the resolution of the device they are asked for. This
            // one-pixel image is never drawn on: it only carries the resolution of the printer.
            QImage superficie{1, 1, QImage::Format_RGB32};
            QFont carattere;
            Misura() {
                // Qt wants dots per metre and an inch is 0.0254 m, so 1440 dpi become 56693 dots
                // per metre.
                const int dpm = qRound(StampanteQt::RISOLUZIONE / 0.0254);
                superficie.setDotsPerMeterX(dpm);
                superficie.setDotsPerMeterY(dpm);
            }
            // The font is noted here for the metrics, then the call goes on to the recorder, whose
            // own state must follow as well.
            void FontName(const QString& nome) override {
                carattere.setFamily(nome);
                StampanteRegistra::FontName(nome);
            }
            void FontSize(double punti) override {
                carattere.setPointSizeF(punti);
                StampanteRegistra::FontSize(punti);
            }
            QFontMetricsF metriche() const { return QFontMetricsF(carattere, &superficie); }
            // The metrics answer in dots; 25.4 / 1440 turns them into millimetres, so that 1440
            // dots give 25.4. The functions under test get this page as their printer, and so
            // measure with the real font.
            double TextWidth(const QString& testo) override {
                return metriche().horizontalAdvance(testo) * 25.4 / StampanteQt::RISOLUZIONE;
            }
        };
        // Counts the character and field pairs tried, so that a layout where the filter below lets
        // nothing through cannot pass as correct.
        int provate = 0;
        for (const Voce& voce : imp.voci) {
            // Only the two rules that print in boxes are of interest; texts printed whole have no
            // lines to stay within.
            if (voce.regola != Regola::caselle && voce.regola != Regola::nominativoCaselle)
                continue;
            // The account number and the postal code hold figures only, so they are tried with
            // figures; the other boxed fields take letters. The same flag goes to centroCasella(),
            // which must be told which kind of box it is measuring for.
            const bool cifre = voce.valore == Valore::conto || voce.valore == Valore::cap;
            const QStringList larghi = cifre
                                           ? QStringList{QStringLiteral("0"), QStringLiteral("8")}
                                           : QStringList{QStringLiteral("W"), QStringLiteral("M"),
                                                         QStringLiteral("@"), QStringLiteral("I")};
            for (const QString& c : larghi) {
                Misura p;
                p.FontName(QStringLiteral("Times New Roman"));
                p.FontSize(voce.punti);
                // Opens the page, as the real print does, and leaves an empty text in first place
                // among the recorded ones.
                QVERIFY(p.PrintText(QString()));
                const double centro = centroCasella(p, cifre);
                QVERIFY(centro > 0.5);
                // The character is printed twice, so that the second box also checks the step and
                // not just the starting point.
                QVERIFY(stampaCaselle(p, c + c, voce.x, voce.passo, voce.y, centro));
                // The empty opening text plus the two characters. This is why the loop below
                // starts from 1.
                QCOMPARE(p.testi.size(), 3);
                // The rectangle of the ink is relative to the point where the character is
                // printed; its left side can be negative when the glyph reaches back beyond that
                // point.
                const QRectF inchiostro = p.metriche().boundingRect(c);
                for (int i = 1; i <= 2; ++i) {
                    const double mmPerPunto = 25.4 / StampanteQt::RISOLUZIONE;
                    const double sinistra = p.testi[i].x + inchiostro.left() * mmPerPunto;
                    const double destra = p.testi[i].x + inchiostro.right() * mmPerPunto;
                    // Middle of box i: the first stands `centro` to the right of the x of the
                    // field, the second one step further.
                    const double mezzo = voce.x + (i - 1) * voce.passo + centro;
                    // Half the step leads to the middle of the line and 0.1 more to its inner
                    // edge, the line being 0.2 thick. With a step of 4.5 the inner edges stand
                    // 2.15 on either side of the middle, which leaves 4.3 free.
                    const double lineaSinistra = mezzo - voce.passo / 2 + 0.1;
                    const double lineaDestra = mezzo + voce.passo / 2 - 0.1;
                    const QString dove = QStringLiteral("voce %1, \"%2\" da %3 a %4 mm, "
                                                        "caselle da %5 a %6 mm")
                                             .arg(voce.numero)
                                             .arg(c)
                                             .arg(sinistra)
                                             .arg(destra)
                                             .arg(lineaSinistra)
                                             .arg(lineaDestra);
                    // A further 0.1 of white is asked for on each side, so a glyph that just
                    // touches the line already fails. With a step of 4.5 the ink may be at most
                    // 4.1 wide.
                    QVERIFY2(sinistra >= lineaSinistra + 0.1, qPrintable(dove));
                    QVERIFY2(destra <= lineaDestra - 0.1, qPrintable(dove));
                    // Centred: as much room on either side, ink and advance apart.
                    const double avanzo = p.TextWidth(c);
                    // The ink of a glyph need not be symmetrical, so centring is judged on the
                    // advance width, within a hundredth of a millimetre.
                    QVERIFY2(qAbs((p.testi[i].x + avanzo / 2) - mezzo) < 0.01, qPrintable(dove));
                }
                ++provate;
            }
        }
        QVERIFY(provate > 0);
    }

    void importo_data() {
        // The figures come from `importo` and the cents from `lettere`, so a row where the two
        // disagree shows which field each printed part was taken from.
        QTest::addColumn<int>("ricevute");
        QTest::addColumn<QString>("importo");
        QTest::addColumn<QString>("lettere");
        QTest::addColumn<QList<Riga>>("attese");
        // 125 is printed from the units: 5 at 115, 2 at 110.5, 1 at 106, which righe() reads back
        // as "521".
        QTest::newRow("1: 125 senza separatore")
            << 1 << "125"
            << "centoventicinque/00" << QList<Riga>{{"521", 115, 63, -4.5, 10},
                                                    {"00", 120, 63, 4, 10},
                                                    {"centoventicinque/00", 28, 69, 0, 10},
                                                    {"521", 280, 63, -4.5, 10},
                                                    {"00", 285, 63, 5, 10},
                                                    {"centoventicinque/00", 172, 69, 0, 10}};
        // Without a whole part neither the figures nor the cents are printed, although the words
        // do hold a 50; the words alone remain.
        QTest::newRow("1: ,50 niente cifre né centesimi")
            << 1 << ",50"
            << "/50" << QList<Riga>{{"/50", 28, 69, 0, 10}, {"/50", 172, 69, 0, 10}};
        // The dot ends the whole part, so only 12 is printed, and the cents are the 34 of the
        // words and not the 67 of the figures.
        QTest::newRow("2: 12.345,67 vale 12")
            << 2 << "12.345,67"
            << "dodici/34"
            << QList<Riga>{{"21", 99, 116, -4, 10},       {"34", 104, 116, 4, 10},
                           {"dodici/34", 65, 122, 0, 10}, {"21", 181, 116, -4, 10},
                           {"34", 186, 116, 4, 10},       {"dodici/34", 147, 122, 0, 10},
                           {"21", 352, 107, -3.8, 10},    {"34", 357, 107, 5, 10},
                           {"dodici/34", 265, 112, 0, 10}};
        // Without words there are no cents to read, so none are printed. The lone 7 is a run of
        // one character, hence the step 0.
        QTest::newRow("2: lettere vuote, cifre senza centesimi")
            << 2 << "7"
            << ""
            << QList<Riga>{{"7", 99, 116, 0, 10}, {"7", 181, 116, 0, 10}, {"7", 352, 107, 0, 10}};
    }
    void importo() {
        QFETCH(int, ricevute);
        QFETCH(QString, importo);
        QFETCH(QString, lettere);
        QFETCH(QList<Riga>, attese);
        Versamento v;
        v[Campo::importo] = importo;
        v[Campo::importoLettere] = lettere;
        QCOMPARE(stampa(ricevute, v), attese);
    }

    // An empty slip prints: the picture and nothing in the boxes.
    void bollettinoVuoto() {
        // Both layouts must end as a printed document. The empty opening text and the blank name
        // line are recorded, but righe() leaves them out.
        for (int ricevute : {1, 2}) {
            StampanteRegistra r;
            QCOMPARE(stampaBollettino(r, impaginazione(ricevute), Versamento()).tipo,
                     EsitoStampa::stampato);
            QVERIFY(righe(r.testi).isEmpty());
            QCOMPARE(r.documentiConclusi(), 1);
        }
    }

    // A failure after the page is opened aborts it: nothing drawn after it, the document thrown
    // away.
    void guasti_data() {
        QTest::addColumn<int>("ricevute");
        // Matched against the beginning of each recorded call, so it can name a call with or
        // without its first arguments; the first one that matches is made to fail.
        QTest::addColumn<QString>("guasto"); // the call that fails
        QTest::addColumn<QString>("figura"); // "", "assente" or "illeggibile"
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("1: figura assente") << 1 << ""
                                           << "assente"
                                           << "Manca l'immagine";
        QTest::newRow("2: figura illeggibile") << 2 << ""
                                               << "illeggibile"
                                               << "non si può leggere";
        // The first call with this beginning is the empty text that opens the page, so here the
        // opening itself fails.
        QTest::newRow("1: apertura") << 1 << "PrintText "
                                     << ""
                                     << "guasto previsto";
        QTest::newRow("1: figura") << 1 << "PaintPicture"
                                   << ""
                                   << "guasto previsto";
        // The first text that begins with 5 is the seventh figure of the account number
        // 001234567890 on the first receipt: the print stops in the middle of a field.
        QTest::newRow("2: un carattere") << 2 << "PrintText 5"
                                         << ""
                                         << "guasto previsto";
        // The second of the two lines, drawn after the texts and just before the end of the
        // document.
        QTest::newRow("1: linea") << 1 << "Line 0 155"
                                  << ""
                                  << "guasto previsto";
        QTest::newRow("2: fine") << 2 << "EndDoc"
                                 << ""
                                 << "guasto previsto";
    }
    void guasti() {
        QFETCH(int, ricevute);
        QFETCH(QString, guasto);
        QFETCH(QString, figura);
        QFETCH(QString, messaggio);
        const Impaginazione& imp = impaginazione(ricevute);
        if (figura == QLatin1String("assente"))
            QVERIFY(QFile::remove(percorsoFile(imp.nomeFigura)));
        if (figura == QLatin1String("illeggibile")) {
            // The file is there but does not hold a picture, so the message must differ from the
            // one for a missing file.
            QFile f(percorsoFile(imp.nomeFigura));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("non un JPEG");
        }
        StampanteRegistra r;
        // The recorder fails at a call given by its index, and the index is not known beforehand.
        // A first print without faults lists the calls, and the second makes the same ones up to
        // that point.
        if (!guasto.isEmpty()) {
            // Only the calls of this run matter: where the fault goes in the next one.
            StampanteRegistra prova;
            (void)stampaBollettino(prova, imp, compilato());
            // Stops at the first match: the index is negative until one is found, and negative
            // also means that no call is to fail.
            for (int i = 0; i < prova.chiamate.size() && r.fallisciAllaChiamata < 0; ++i)
                if (prova.chiamate[i].startsWith(guasto))
                    r.fallisciAllaChiamata = i;
            // A call that is no longer made would leave the second print without a fault; this
            // stops the test with a clear reason.
            QVERIFY(r.fallisciAllaChiamata >= 0);
        }
        const EsitoStampa e = stampaBollettino(r, imp, compilato());
        // A document drawn whole and then refused is told apart: the menu commands report it.
        QCOMPARE(e.tipo,
                 guasto == QLatin1String("EndDoc") ? EsitoStampa::rifiutato : EsitoStampa::errore);
        QVERIFY2(e.messaggio.contains(messaggio), qPrintable(e.messaggio));
        if (!figura.isEmpty())
            QVERIFY(e.messaggio.contains(percorsoFile(imp.nomeFigura)));
        // Nothing may follow the Abort, and the next check wants exactly one, so neither the
        // drawing code nor the one that calls it may abort a second time.
        QCOMPARE(r.chiamate.last(), QStringLiteral("Abort"));
        QCOMPARE(r.chiamate.count(QStringLiteral("Abort")), 1);
        QCOMPARE(r.documentiConclusi(), 0);
        // When the opening fails Abort is still called, but there was no document to throw away
        // and the recorder counts none.
        if (guasto != QLatin1String("PrintText ")) // the failing opening opened nothing
            QCOMPARE(r.documentiAnnullati(), 1);
        QVERIFY(!r.aperto());
    }

    // Several pages make one document: each page in its place, the slip picture stored once in
    // the file and in grey, the file written only when the document ends. Abort at any page
    // leaves no file and no scrap behind, and an older file of the same name as it was.
    void documentoDiPiuPagine_data() {
        QTest::addColumn<int>("annullaAllaPagina"); // 0: the document ends normally
        QTest::newRow("tre pagine") << 0;
        QTest::newRow("annullato alla prima") << 1;
        QTest::newRow("annullato alla terza") << 3;
    }
    void documentoDiPiuPagine() {
        QFETCH(int, annullaAllaPagina);
        // QFile::copy does not overwrite, so the small picture written by init() has to go first.
        // The real one is needed here because its weight in the file is what the size check below
        // relies on.
        QFile::remove(percorsoFile(NOME_BOLLETTINO1));
        QFile::copy(QStringLiteral(TARVESSI_DATA_DIR "/bollettino1.jpg"),
                    percorsoFile(NOME_BOLLETTINO1));
        const QString pdf = m_dir->filePath(QStringLiteral("pagine.pdf"));
        // Gives back the output of a program, or an empty text if it does not start or does not
        // end within a minute. An empty text then fails the checks that look for something in it.
        auto esegui = [](const QString& programma, const QStringList& argomenti) {
            QProcess p;
            p.start(programma, argomenti);
            return p.waitForFinished(60000) ? QString::fromUtf8(p.readAllStandardOutput())
                                            : QString();
        };
        // Prints the given number of pages and aborts on page `annullaA`; 0 matches no page, so
        // the document ends normally. A QVERIFY that fails in here returns from the lambda and not
        // from the test.
        auto stampaPagine = [&](int pagine, int annullaA) {
            QPrinter impostata;
            StampanteQt s(impostata, QStringLiteral("prova"), pdf);
            for (int n = 1; n <= pagine; ++n) {
                // The new page comes before its paper and orientation, which are then set for that
                // page ahead of impostaPagina().
                if (n > 1)
                    QVERIFY(s.NewPage());
                // Every other page on A3, to see each page keep its own paper.
                s.PaperSize(n % 2 ? Stampante::CARTA_A4 : Stampante::CARTA_A3);
                s.Orientation(Stampante::ORIZZONTALE);
                QVERIFY(impostaPagina(s, percorsoFile(NOME_BOLLETTINO1), 297, 210));
                // A text different for each page, at a height that grows with it, lets the check
                // below tell the pages apart.
                QVERIFY(stampaTesto(s, QStringLiteral("PAGINA%1").arg(n), 10, 20 * n));
                if (n == annullaA) {
                    s.Abort();
                    return;
                }
            }
            QVERIFY(s.EndDoc());
        };

        // This first document has two uses: its size is the measure for the longer one, and its
        // content is the older file that an aborted print must leave as it was.
        stampaPagine(1, 0);
        const qint64 unaPagina = QFileInfo(pdf).size();
        QVERIFY(unaPagina > 0);
        QFile vecchio(pdf);
        QVERIFY(vecchio.open(QIODevice::ReadOnly));
        const QByteArray primo = vecchio.readAll();
        vecchio.close();

        stampaPagine(3, annullaAllaPagina);
        // The final asterisk also catches files that add something to the name, so a temporary
        // file left behind would appear in the list.
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("pagine.pdf*")}, QDir::Files),
                 QStringList{QStringLiteral("pagine.pdf")});
        if (annullaAllaPagina) {
            QVERIFY(vecchio.open(QIODevice::ReadOnly));
            // Compared byte by byte: an aborted document must not even have begun to replace the
            // older one.
            QCOMPARE(vecchio.readAll(), primo);
            return;
        }
        // If each page stored its own copy of the picture, the file would be about three times as
        // large; a tenth more is the room left for the other two pages.
        QVERIFY2(QFileInfo(pdf).size() < unaPagina * 1.1,
                 qPrintable(QStringLiteral("1 pagina %1 byte, 3 pagine %2 byte")
                                .arg(unaPagina)
                                .arg(QFileInfo(pdf).size())));
        const QString info =
            esegui(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                               QStringLiteral("-l"), QStringLiteral("3"), pdf});
        // pdfinfo gives sizes in points, 72 to the inch: A4 on its side is 297 / 25.4 * 72 = 842
        // wide, and A3 is 1191. Page 2 must be the larger, which shows that the paper changes page
        // by page.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))),
                 qPrintable(info));
        QVERIFY2(
            info.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+842 x 595 pts"))),
            qPrintable(info));
        QVERIFY2(
            info.contains(QRegularExpression(QStringLiteral("Page\\s+2 size:\\s+1191 x 842 pts"))),
            qPrintable(info));
        // Each page is read by itself, so a text that ended on the wrong page is found there and
        // missing here.
        for (int n = 1; n <= 3; ++n) {
            const QString testo =
                esegui(QStringLiteral("pdftotext"),
                       {QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"),
                        QString::number(n), pdf, QStringLiteral("-")});
            QCOMPARE(testo.trimmed(), QStringLiteral("PAGINA%1").arg(n));
        }
        // One picture object, shown on every page, in one grey channel.
        const QStringList figure =
            esegui(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                .split(u'\n', Qt::SkipEmptyParts)
                .mid(2);
        // The two heading lines of pdfimages are already skipped, and what remains is one row for
        // each time a picture is shown, that is one per page.
        QCOMPARE(figure.size(), 3);
        QSet<QString> oggetti;
        for (const QString& riga : figure) {
            const QStringList c = riga.simplified().split(u' ');
            // Counting from 0, column 5 of the list is the colour space and column 10 the number
            // of the object in the file.
            QVERIFY2(c.size() > 11 && c[5] == QLatin1String("gray"), qPrintable(riga));
            oggetti << c[10];
        }
        // The three rows must name the same object: a set with one element means that the picture
        // is stored once and used again.
        QCOMPARE(oggetti.size(), 1);
    }

    // The real page on a PDF file: the page size, and every word where the layout puts it.
    void paginaPdf_data() {
        QTest::addColumn<int>("ricevute");
        QTest::addColumn<bool>("menu");
        QTest::newRow("una ricevuta, bottone") << 1 << false;
        QTest::newRow("due ricevute, bottone") << 2 << false;
        QTest::newRow("una ricevuta, menu") << 1 << true;
        QTest::newRow("due ricevute, menu") << 2 << true;
    }
    void paginaPdf() {
        QFETCH(int, ricevute);
        QFETCH(bool, menu);
        Programma prog;
        prog.scegliFile(prog.pdf);
        QPrinter& stampante = *prog.d.stampante; // the program's, as the set-up showed it
        // The menu command goes through the printer dialog, here answered in advance: accepted,
        // with the choices made by the function below. The button prints on the program's printer
        // as it stands, so that one is set directly.
        if (menu) {
            prog.d.risposteStampante = {true};
            prog.d.allImpostaStampante = [&](QPrinter& p) {
                Programma::suFile(p, prog.pdf);
                // Both ways start from an upright A4, so the page found in the file shows that the
                // print sets its own orientation, and for two receipts its own paper.
                p.setPageSize(QPageSize(QPageSize::A4)); // what the user chose in the dialog
                p.setPageOrientation(QPageLayout::Portrait);
            };
        } else {
            stampante.setPageSize(QPageSize(QPageSize::A4));
            stampante.setPageOrientation(QPageLayout::Portrait);
        }
        // Kept to see that the print puts the layout of the shared printer back; otherwise a print
        // on A3 would change the paper of the next one.
        const QPageLayout prima = stampante.pageLayout();
        prog.stampa(ricevute, menu);
        QCOMPARE(prog.d.messaggi, {});
        // Only the menu command asks for the printer, and just once.
        QCOMPARE(prog.d.richiesteStampante, menu ? 1 : 0);
        // The status strip says where the page went.
        QCOMPARE(etcStato(*prog.w)->text(), QStringLiteral("Stampa salvata nel file \"%1\".")
                                                .arg(QDir::toNativeSeparators(prog.pdf)));

        const verifica::Pagina pagina = verifica::leggiPagina(prog.pdf);
        QVERIFY2(pagina.errore.isEmpty(), qPrintable(pagina.errore));
        QVERIFY(!pagina.girata);
        // Rounded to the millimetre, because a PDF page is measured in points: A4 on its side for
        // one receipt, A3 for two.
        QCOMPARE(qRound(pagina.larghezza), ricevute == 1 ? 297 : 420);
        QCOMPARE(qRound(pagina.altezza), ricevute == 1 ? 210 : 297);
        // The expected words are worked out from the same layout and the same slip that were
        // printed. The answer describes the differences and is empty when there are none, so it
        // can serve as the message of the failure.
        const QString diverse = verifica::confronta(
            verifica::paroleAttese(impaginazione(ricevute), compilato()), pagina.parole);
        QVERIFY2(diverse.isEmpty(), qPrintable(diverse));
        // The paper and orientation were for that page only.
        QVERIFY(stampante.pageLayout().isEquivalentTo(prima));
        QVERIFY(!stampante.fullPage());
    }

    // An amount left open as "1.500" (1500 euro or 1,50) is in no field yet: the print button
    // and the menu command say why and print nothing, not the amount the slip held before.
    void importoInSospeso_data() {
        QTest::addColumn<bool>("menu");
        QTest::newRow("bottone") << false;
        QTest::newRow("menu") << true;
    }
    void importoInSospeso() {
        QFETCH(bool, menu);
        Programma prog;
        prog.scegliFile(prog.pdf);
        FrmINF* inf = frmINF(*prog.w);
        // The amount is typed in its box and not set through impostaCampo(), because the case
        // exists only while the editing is still open.
        inf->apriCampo(Campo::importo);
        QLineEdit* box = inf->casella(Campo::importo);
        // Selecting everything first makes the typed characters replace the amount already there.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("1.500"));
        QCOMPARE(box->text(), QStringLiteral("1.500"));
        // The field is still being edited when the print is asked for, so it is the print itself
        // that has to close it and find that the amount cannot be accepted.
        prog.stampa(1, menu);
        QCOMPARE(prog.d.messaggi.size(), 1);
        QCOMPARE(prog.d.messaggi[0].testo,
                 QStringLiteral("1.500: scrivere 1500 per millecinquecento euro, oppure 1,50.\n"
                                "Il bollettino non è stato stampato."));
        // The refusal comes before the printer dialog, with the menu command too.
        QCOMPARE(prog.d.richiesteStampante, 0);
        QVERIFY(!QFile::exists(prog.pdf));
    }

    // "Salva bollettino in PDF…": the same page as the print, in the file chosen, proposed from
    // the slip file's name; nothing written on a refused account number, a cancelled dialog or
    // a missing picture, each with the print's own message.
    void salvaPdf_data() {
        QTest::addColumn<int>("ricevute");
        // Names what is prepared before the command: an earlier save of the slip, a bad account
        // number, a cancelled dialog or a missing picture. Empty is the plain case.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("messaggio"); // empty: no message
        QTest::newRow("una ricevuta") << 1 << ""
                                      << "";
        QTest::newRow("due ricevute, dal file del bollettino") << 2 << "file"
                                                               << "";
        QTest::newRow("conto rifiutato")
            << 1 << "conto"
            << "Il numero di conto corrente deve contenere solo numeri.";
        QTest::newRow("annullato") << 2 << "annulla"
                                   << "";
        QTest::newRow("figura assente") << 2 << "figura"
                                        << "Manca l'immagine del bollettino:";
    }
    void salvaPdf() {
        QFETCH(int, ricevute);
        QFETCH(QString, caso);
        QFETCH(QString, messaggio);
        Programma prog;
        const QString pdf = prog.dati.filePath(QStringLiteral("rata.pdf"));
        // With no answer prepared the file dialog counts as cancelled.
        if (caso != QLatin1String("annulla"))
            prog.d.fileDaSalvare = {pdf};
        // The slip is first saved as rata.trv, which asks for a name as well. Its answer must
        // therefore come before that of the PDF in the list.
        if (caso == QLatin1String("file")) {
            prog.d.fileDaSalvare.prepend(prog.dati.filePath(QStringLiteral("rata.trv")));
            azioneMenu(*prog.w, "mnufsalvanome")->trigger();
        }
        // Set after the slip may have been saved and before the PDF is asked for, so the refusal
        // comes from the PDF command.
        if (caso == QLatin1String("conto"))
            frmINF(*prog.w)->impostaCampo(Campo::conto, QStringLiteral("12A"));
        if (caso == QLatin1String("figura"))
            QVERIFY(QFile::remove(QStringLiteral("bollettino3.jpg")));
        (ricevute == 1 ? azioneMenu(*prog.w, "mnufpdf1") : azioneMenu(*prog.w, "mnufpdf2"))
            ->trigger();

        // A cancelled dialog also has an empty message: the user knows what he did and is told
        // nothing.
        if (messaggio.isEmpty()) {
            QCOMPARE(prog.d.messaggi, {});
        } else {
            QCOMPARE(prog.d.messaggi.size(), 1);
            QCOMPARE(prog.d.messaggi[0].titolo, QStringLiteral("ATTENZIONE"));
            QVERIFY2(prog.d.messaggi[0].testo.startsWith(messaggio),
                     qPrintable(prog.d.messaggi[0].testo));
        }
        // The account check comes before the dialog.
        QCOMPARE(prog.d.nomiProposti.size(),
                 caso == QLatin1String("conto") ? 0 : 1 + (caso == QLatin1String("file")));
        // The name proposed for the PDF is that of the slip file with the other extension:
        // rata.trv gives rata.pdf in the same folder. A slip never saved has no name to offer, so
        // the proposal is empty.
        if (caso == QLatin1String("file"))
            QCOMPARE(prog.d.nomiProposti.last(), pdf);
        else if (!prog.d.nomiProposti.isEmpty())
            QCOMPARE(prog.d.nomiProposti.last(), QString());
        // The pattern also takes names that go on after .pdf, so a half-written file left by a
        // failure is seen.
        QCOMPARE(QDir(prog.dati.path()).entryList({QStringLiteral("*.pdf*")}, QDir::Files),
                 caso.isEmpty() || caso == QLatin1String("file") ? QStringList{"rata.pdf"}
                                                                 : QStringList{});
        // In the cases that write nothing the test ends here, the checks above having covered
        // them.
        if (!QFile::exists(pdf))
            return;
        const verifica::Pagina pagina = verifica::leggiPagina(pdf);
        QVERIFY2(pagina.errore.isEmpty(), qPrintable(pagina.errore));
        QCOMPARE(qRound(pagina.larghezza), ricevute == 1 ? 297 : 420);
        QCOMPARE(qRound(pagina.altezza), ricevute == 1 ? 210 : 297);
        const QString diverse = verifica::confronta(
            verifica::paroleAttese(impaginazione(ricevute), compilato()), pagina.parole);
        QVERIFY2(diverse.isEmpty(), qPrintable(diverse));
    }

    // "Anteprima di stampa": a modal window with the one page the print would draw, on the
    // print's paper; its "Stampa" is the print of the form's button. A refused account number
    // opens no window.
    void anteprima_data() {
        QTest::addColumn<int>("ricevute");
        QTest::addColumn<bool>("contoValido");
        QTest::newRow("una ricevuta") << 1 << true;
        QTest::newRow("due ricevute") << 2 << true;
        QTest::newRow("conto rifiutato") << 1 << false;
    }
    void anteprima() {
        QFETCH(int, ricevute);
        QFETCH(bool, contoValido);
        // The printer is directed to a file from the start: its absence while the window is open
        // shows that the preview does not print, its presence afterwards that the button does.
        Programma prog;
        prog.scegliFile(prog.pdf);
        if (!contoValido)
            frmINF(*prog.w)->impostaCampo(Campo::conto, QStringLiteral("1234567890123"));
        (ricevute == 1 ? azioneMenu(*prog.w, "mnufanteprima1")
                       : azioneMenu(*prog.w, "mnufanteprima2"))
            ->trigger();
        // The window is looked for among the children of the main one. The command returns while
        // it is still open, otherwise the test could not go on to use it.
        auto* finestra = prog.w->findChild<FinestraAnteprima*>();
        if (!contoValido) {
            QVERIFY(!finestra);
            QCOMPARE(prog.d.testi(),
                     QStringList{"IL numero di conto corrente sembra troppo lungo."});
            return;
        }
        QVERIFY(finestra);
        QCOMPARE(prog.d.messaggi, {});
        QVERIFY(finestra->isVisible());
        QVERIFY(finestra->isModal());
        QCOMPARE(finestra->windowTitle(), QStringLiteral("Anteprima di stampa"));
        // The preview draws through the same code as the print and keeps its outcome.
        QCOMPARE(finestra->esito().tipo, EsitoStampa::stampato);
        QCOMPARE(finestra->pagine(), 1);
        // The preview's page stands as the printed one: landscape, the layout's paper.
        const QRectF pagina = finestra->paginaMostrata().fullRect(QPageLayout::Millimeter);
        QCOMPARE(qRound(pagina.width()), ricevute == 1 ? 297 : 420);
        QCOMPARE(qRound(pagina.height()), ricevute == 1 ? 210 : 297);
        QVERIFY(!QFile::exists(prog.pdf)); // showing prints nothing

        // From here the normal print is at work, with the paper and the file of the program's
        // printer, and the page is checked as in the other PDF tests.
        QTest::mouseClick(finestra->bottoneStampa, Qt::LeftButton);
        QCOMPARE(prog.d.messaggi, {});
        const verifica::Pagina stampata = verifica::leggiPagina(prog.pdf);
        QVERIFY2(stampata.errore.isEmpty(), qPrintable(stampata.errore));
        const QString diverse = verifica::confronta(
            verifica::paroleAttese(impaginazione(ricevute), compilato()), stampata.parole);
        QVERIFY2(diverse.isEmpty(), qPrintable(diverse));

        // A QPointer becomes null when its object is destroyed, so it can be asked about a window
        // that may be gone. The destruction may wait for the event loop, hence the check that is
        // repeated for a while.
        QPointer<FinestraAnteprima> aperta = finestra;
        QTest::mouseClick(finestra->bottoneChiudi, Qt::LeftButton);
        QTRY_VERIFY(!aperta);
    }

    // The paper a print goes on, and whether the layout's page fits on it: one receipt takes
    // the printer's paper, two receipts A3 whatever the printer is set to.
    void carta_data() {
        // Papers are judged lying on their side. Letter is 279.4 by 215.9 and is too narrow for
        // the 297 by 210 of one receipt, although higher; Legal, 355.6 by 215.9, holds it.
        QTest::addColumn<int>("ricevute");
        QTest::addColumn<int>("scelta"); // QPageSize::PageSizeId
        QTest::addColumn<int>("usata");
        QTest::addColumn<bool>("basta");
        QTest::newRow("1, A4") << 1 << int(QPageSize::A4) << int(QPageSize::A4) << true;
        QTest::newRow("1, Letter")
            << 1 << int(QPageSize::Letter) << int(QPageSize::Letter) << false;
        QTest::newRow("1, Legal") << 1 << int(QPageSize::Legal) << int(QPageSize::Legal) << true;
        QTest::newRow("1, A5") << 1 << int(QPageSize::A5) << int(QPageSize::A5) << false;
        QTest::newRow("1, A3") << 1 << int(QPageSize::A3) << int(QPageSize::A3) << true;
        // The Letter chosen for the printer is set aside in favour of A3, so the page fits.
        QTest::newRow("2, Letter") << 2 << int(QPageSize::Letter) << int(QPageSize::A3) << true;
    }
    void carta() {
        QFETCH(int, ricevute);
        QFETCH(int, scelta);
        QFETCH(int, usata);
        QFETCH(bool, basta);
        const Impaginazione& imp = impaginazione(ricevute);
        // Two steps kept apart: first which paper the print will use, then whether the page fits
        // on it. The second must be asked about the first one's answer and not about the paper
        // chosen by the user.
        const QPageSize carta = cartaDellaStampa(imp, QPageSize(QPageSize::PageSizeId(scelta)));
        QCOMPARE(int(carta.id()), usata);
        QCOMPARE(cartaBasta(imp, carta), basta);
        // Two receipts on anything smaller than A3 would not fit either.
        QVERIFY(!cartaBasta(::impaginazioneDueRicevute(), QPageSize(QPageSize::A4)));
    }

    // A paper smaller than the slip: the user is asked before anything prints, which slip and
    // which paper, "No" by default; "No" prints nothing, "Sì" prints on that paper.
    void cartaPiccola_data() {
        QTest::addColumn<bool>("menu");
        QTest::addColumn<bool>("risposta");
        QTest::newRow("bottone, no") << false << false;
        QTest::newRow("bottone, sì") << false << true;
        QTest::newRow("menu, no") << true << false;
    }
    void cartaPiccola() {
        QFETCH(bool, menu);
        QFETCH(bool, risposta);
        Programma prog;
        prog.scegliFile(prog.pdf);
        // Used by both ways: on the program's printer for the button, on the one handed over by
        // the dialog for the menu command.
        const auto letter = [](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::Letter)); };
        if (menu) {
            prog.d.risposteStampante = {true};
            prog.d.allImpostaStampante = [&](QPrinter& p) {
                Programma::suFile(p, prog.pdf);
                letter(p);
            };
        } else {
            letter(*prog.d.stampante);
        }
        // The answer to the question about the paper, distinct from the answer to the printer
        // dialog above.
        prog.d.risposte = {risposta};
        prog.stampa(1, menu);
        QCOMPARE(prog.d.messaggi.size(), 1);
        QCOMPARE(prog.d.messaggi[0].tipo, QStringLiteral("domanda"));
        QCOMPARE(prog.d.messaggi[0].titolo, QStringLiteral("Conferma di stampa"));
        // With "No" as the default, a press of Enter out of habit does not print a slip that would
        // be cut.
        QCOMPARE(prog.d.predefinite, {Dialoghi::Predefinita::no});
        const QString testo = prog.d.messaggi[0].testo;
        QVERIFY2(testo.startsWith(QStringLiteral(
                     "Il bollettino ad una ricevuta va stampato su un foglio A4 (297 × 210 mm), ma "
                     "la carta scelta è Letter")),
                 qPrintable(testo));
        // The size is given lying down, as the slip is printed, and with the decimal comma.
        QVERIFY2(testo.contains(QStringLiteral("(279,4 × 215,9 mm)")), qPrintable(testo));
        QVERIFY(testo.endsWith(QStringLiteral("Stampare comunque?")));
        QCOMPARE(QFile::exists(prog.pdf), risposta);
        if (!risposta)
            return;
        const verifica::Pagina pagina = verifica::leggiPagina(prog.pdf);
        QVERIFY2(pagina.errore.isEmpty(), qPrintable(pagina.errore));
        // Compared in tenths of a millimetre, 279.4 by 215.9, because rounding to whole ones would
        // be too coarse to recognise the paper.
        QCOMPARE(qRound(pagina.larghezza * 10), 2794);
        QCOMPARE(qRound(pagina.altezza * 10), 2159);
    }

    // The preview on a paper smaller than the slip shows the whole slip, the paper's edge as a
    // line and what lies beyond it greyed; on a paper that holds the slip it shows the paper.
    void anteprimaBordoCarta_data() {
        // The page shown is as large as the slip and the paper together, side by side: for Letter
        // the width is the slip's 297, more than 279.4, and the height is the paper's 215.9, more
        // than 210. For A4 the two coincide.
        QTest::addColumn<int>("carta"); // QPageSize::PageSizeId
        QTest::addColumn<double>("larghezza");
        QTest::addColumn<double>("altezza");
        QTest::newRow("Letter") << int(QPageSize::Letter) << 297.0 << 215.9;
        QTest::newRow("A4") << int(QPageSize::A4) << 297.0 << 210.0;
    }
    void anteprimaBordoCarta() {
        QFETCH(int, carta);
        QFETCH(double, larghezza);
        QFETCH(double, altezza);
        // This printer only supplies the paper to compare with the slip; what is drawn goes to the
        // other one. The PDF format spares the need of a real printer.
        QPrinter stampante(QPrinter::HighResolution);
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setPageSize(QPageSize(QPageSize::PageSizeId(carta)));
        // The preview's own printer, here writing what the preview would show into a file.
        QPrinter anteprima(QPrinter::HighResolution);
        const QString pdf = m_dir->filePath(QStringLiteral("anteprima.pdf"));
        Programma::suFile(anteprima, pdf);
        {
            // The inner block ends the life of the page object before the file it wrote is read.
            const Impaginazione& imp = ::impaginazioneUnaRicevuta();
            StampanteQt pagina(stampante, anteprima, QSizeF(imp.larghezza, imp.altezza));
            QCOMPARE(stampaBollettino(pagina, imp, compilato(), {true, 0, 0}).tipo,
                     EsitoStampa::stampato);
        }
        const verifica::Pagina letta = verifica::leggiPagina(pdf);
        QVERIFY2(letta.errore.isEmpty(), qPrintable(letta.errore));
        QVERIFY(std::abs(letta.larghezza - larghezza) < 0.1);
        QVERIFY(std::abs(letta.altezza - altezza) < 0.1);

        // The file is turned into a picture at 50 dots per inch, because the grey area and the
        // line cannot be found among the words. pdftoppm adds .png to the name by itself.
        QProcess p;
        const QString png = pdf + QStringLiteral("-1");
        p.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), pdf, png});
        QVERIFY(p.waitForFinished(60000));
        const QImage img(png + QStringLiteral(".png"));
        QVERIFY(!img.isNull());
        // About 2 pixels to the millimetre, worked out from the real width of the picture so that
        // the rounding of its size does not shift the bands.
        const double pxMm = img.width() / letta.larghezza;
        // Mean grey of a band of the page, millimetres.
        const auto media = [&](double x0, double x1, double y0, double y1) {
            // A band narrower than a pixel still takes one column: without the max() it could be
            // empty and the mean would divide by zero.
            double somma = 0, n = 0;
            for (int y = qRound(y0 * pxMm); y < qRound(y1 * pxMm); ++y)
                for (int x = qRound(x0 * pxMm);
                     x < std::max(qRound(x1 * pxMm), qRound(x0 * pxMm) + 1); ++x) {
                    somma += qGray(img.pixel(x, y));
                    ++n;
                }
            return somma / n;
        };
        // Above the slip's first row nothing is printed on a pre-printed form.
        // The darkest column where the paper ends.
        double bordo = 255;
        // Letter ends at 279.4; the search covers 2 mm on either side, one pixel column at a time,
        // so that the thin line is not lost in the mean of a wider band.
        for (double x = 277.4; x < 281.4; x += 1 / pxMm)
            bordo = std::min(bordo, media(x, x + 1 / pxMm, 10, 40));
        const double dentro = media(150, 270, 10, 40);
        // Starts well beyond 279.4, to keep the line at the edge out of this mean, and stops
        // before the end of the page at 297.
        const double fuori = media(283, 295, 10, 40);
        QVERIFY(dentro > 250);
        // Beyond the paper the page must be plainly darker than white but still light, and the
        // line at least 30 levels darker than the grey next to it. Both bounds are needed: a black
        // area would hide the slip.
        if (carta == QPageSize::Letter) {
            QVERIFY2(fuori < 225 && fuori > 150, qPrintable(QString::number(fuori)));
            QVERIFY2(bordo < fuori - 30, qPrintable(QString::number(bordo)));
        } else {
            // On A4 the paper holds the whole slip, so there is neither line nor grey and the
            // three bands stay white.
            QVERIFY(fuori > 250 && bordo > 250);
        }
    }

    // Buttons say what went wrong; menu commands end silently but for the account check. In
    // both cases nothing reaches the printer.
    void erroriFinestre_data() {
        QTest::addColumn<int>("ricevute");
        QTest::addColumn<bool>("menu");
        // Names what goes wrong: the account number, the picture, the file to print on, or the
        // dialog cancelled by the user.
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<QString>("messaggio"); // empty: no message
        const QString conto =
            QStringLiteral("Il numero di conto corrente deve contenere solo numeri.");
        QTest::newRow("bottone 1, conto") << 1 << false << "conto" << conto;
        QTest::newRow("menu 2, conto") << 2 << true << "conto" << conto;
        QTest::newRow("bottone 1, figura assente") << 1 << false << "figura"
                                                   << "Manca l'immagine del bollettino:";
        QTest::newRow("bottone 2, figura assente") << 2 << false << "figura"
                                                   << "Manca l'immagine del bollettino:";
        QTest::newRow("menu 1, figura assente") << 1 << true << "figura"
                                                << "";
        QTest::newRow("menu 2, figura assente") << 2 << true << "figura"
                                                << "";
        QTest::newRow("bottone 2, stampante") << 2 << false << "stampante"
                                              << "Il file \"";
        QTest::newRow("menu 1, stampante") << 1 << true << "stampante"
                                           << "";
        QTest::newRow("menu 1, annullato") << 1 << true << "annulla"
                                           << "";
    }
    void erroriFinestre() {
        QFETCH(int, ricevute);
        QFETCH(bool, menu);
        QFETCH(QString, guasto);
        QFETCH(QString, messaggio);
        Programma prog;
        // A folder that does not exist: the PDF file cannot be opened.
        const QString file = guasto == QLatin1String("stampante")
                                 ? prog.dati.filePath(QStringLiteral("manca/stampa.pdf"))
                                 : prog.pdf;
        prog.scegliFile(file);
        // The printer dialog is refused only in the cancelled case; for the buttons this answer is
        // not used.
        prog.d.risposteStampante = {guasto != QLatin1String("annulla")};
        if (guasto == QLatin1String("conto"))
            frmINF(*prog.w)->impostaCampo(Campo::conto, QStringLiteral("12 34"));
        if (guasto == QLatin1String("figura"))
            QVERIFY(QFile::remove(ricevute == 1 ? QStringLiteral("bollettino1.jpg")
                                                : QStringLiteral("bollettino3.jpg")));
        prog.stampa(ricevute, menu);
        // With the menu command the dialog comes before everything tested here: even a refused
        // account number or a missing picture is found only after the user has chosen the printer.
        QCOMPARE(prog.d.richiesteStampante, menu ? 1 : 0);
        if (messaggio.isEmpty()) {
            QCOMPARE(prog.d.messaggi, {});
        } else {
            QCOMPARE(prog.d.messaggi.size(), 1);
            QCOMPARE(prog.d.messaggi[0].tipo, QStringLiteral("avviso"));
            QCOMPARE(prog.d.messaggi[0].titolo, QStringLiteral("ATTENZIONE"));
            QVERIFY2(prog.d.messaggi[0].testo.startsWith(messaggio),
                     qPrintable(prog.d.messaggi[0].testo));
            // The message about the account number is compared whole. The others go on with a path
            // that changes from run to run, so only their beginning is known.
            if (guasto == QLatin1String("conto"))
                QCOMPARE(prog.d.messaggi[0].testo, messaggio);
        }
        QVERIFY(!QFile::exists(file));
        // After an error the slip in the window must still hold its data, so that the user can
        // correct it and print again.
        QCOMPARE(frmINF(*prog.w)->versamento()[Campo::intestato1], compilato()[Campo::intestato1]);
    }
};

// Creates the application object before the tests run, which fonts, printers and windows need. The
// include that follows brings in the generated code for the class, required because Q_OBJECT is
// used in a source file and not in a header.
QTEST_MAIN(TstStampa)
#include "tst_stampa.moc"
