/*
 * Checks the choice of province and municipality on the slip form, first through the lookup
 * functions alone, then through the form's two linked lists. The function tests work on a small
 * in-memory table. The form tests put a "lista" in a data directory, start the form, and drive
 * Combo2 and Combo3 by mouse or keys, reading the results back with campo(). A province picked in
 * Combo2 refills Combo3, and only a pick in Combo3 sets the postal code and locality. The
 * directory is renewed before each test or data row, and "lista" has to be in it before the form
 * is built.
 */
#include "cartelladati.h"
#include "dialoghiprova.h"
#include "moduloprova.h"
#include "recordarchivi.h"
#include "slip/cercacap.h"
#include "slip/frminf.h"
#include "storage/codifica.h"
#include "storage/comuni.h"
#include "storage/ordinealfabetico.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <algorithm>

namespace {
// Pads with spaces to the 30 characters municipality names have in the table. The count is in
// characters, not UTF-8 bytes, so "Forlì" gets 25 spaces. A longer name would pass through uncut.
QString a30(const char* nome) {
    return QString::fromUtf8(nome).leftJustified(30);
}

RecComune riga(const char* comune, const char* provincia, const char* cap) {
    return {a30(comune), QString::fromLatin1(provincia), QString::fromLatin1(cap)};
}

// A small "lista", deliberately out of order, with a blank record in the middle (and, being
// short, blank rows after its end). Samone is in TO and, later, in TN; TN holds it a second
// time with another code, so the first row of the province is seen to win.
const std::vector<RecComune> fixture = {
    riga("Samone", "TO", "10010"),       riga("Roma", "RM", "00100"),
    riga("Forlimpopoli", "FC", "47034"), riga("", "  ", "     "),
    riga("Bardonecchia", "TO", "10052"), riga("Forlì", "FC", "47121"),
    riga("Samone", "TN", "38059"),       riga("Agliè", "TO", "10011"),
    riga("Castro", "BG", "24063"),       riga("Castro", "LE", "73030"),
    riga("Samone", "TN", "38000"),       riga("Francia", "EE", "     "),
};

// Expected names get the same padding as the fixture rows, because the comparisons are exact and
// "Samone" alone would not equal the 30-character name.
QStringList nomi(std::initializer_list<const char*> l) {
    QStringList n;
    for (const char* s : l)
        n << a30(s);
    return n;
}

QStringList voci(const QComboBox* c) {
    QStringList v;
    for (int i = 0; i < c->count(); ++i)
        v << c->itemText(i);
    return v;
}

// The QVERIFY and QCOMPARE here leave only this helper when they fail: the failure is recorded,
// but the calling test goes on. The file is closed when f goes out of scope, so its content is
// complete before the caller builds the form.
void scriviLista(const QString& cartella, const std::vector<RecComune>& righe) {
    QByteArray dati;
    for (const RecComune& r : righe)
        dati += recordarchivi::recordComune(r.comune, r.provincia, r.cap);
    QFile f(cartella + QStringLiteral("/lista"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(dati), dati.size());
}

// A choice the way a person makes it: open the list and click the item.
void scegliColMouse(QComboBox* c, const QString& testo) {
    // findText gives the first match, so of two equal entries, such as the two Samone of TN, the
    // upper one is clicked.
    const int indice = c->findText(testo, Qt::MatchExactly | Qt::MatchCaseSensitive);
    QVERIFY2(indice >= 0, qPrintable(testo));
    c->showPopup();
    QAbstractItemView* vista = c->view();
    QTRY_VERIFY(vista->isVisible());
    const QModelIndex voce = vista->model()->index(indice, c->modelColumn());
    // An item outside the visible part of the popup has no point to click, so it is scrolled into
    // view before its rectangle is read.
    vista->scrollTo(voce);
    // The popup ignores a release that comes right after it opened.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // Clipping to the viewport keeps the click point on the visible part of the item, even when
    // the row is partly cut off.
    const QRect dove = vista->visualRect(voce).intersected(vista->viewport()->rect());
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, dove.center());
    QTRY_VERIFY(!vista->isVisible());
}
} // namespace

// Qt Test runs the private slots as tests and pairs each one with the _data slot of the same name,
// if there is one. m_dir is shared by the form tests and must outlive the form that a test holds
// locally.
class TstCercaCap : public QObject {
    Q_OBJECT
    std::unique_ptr<CartellaDati> m_dir;

    // The slip form started on a data directory holding `righe` as its "lista".
    std::unique_ptr<ModuloProva> avvia(DialoghiProva& d, const std::vector<RecComune>& righe) {
        // The table is written first because the form fills its province list while starting.
        scriviLista(m_dir->path(), righe);
        auto m = std::make_unique<ModuloProva>(d);
        // An inactive window gives only a warning, since key and mouse events are sent straight to
        // the widgets. A test that relies on focus has to check for the active window itself.
        if (!QTest::qWaitForWindowActive(&m->inf))
            qWarning("la finestra non è diventata attiva");
        return m;
    }

private slots:
    // Runs before each data row as well as before each plain test, so no "lista" is left over from
    // an earlier run.
    void init() {
        m_dir = std::make_unique<CartellaDati>();
        QVERIFY(m_dir->valida());
    }

    // Distinct, sorted, no blank entry, whatever the order of the rows.
    void province_data() {
        QTest::addColumn<bool>("rovescia");
        QTest::newRow("ordine della lista") << false;
        QTest::newRow("ordine rovesciato") << true;
    }
    void province() {
        QFETCH(bool, rovescia);
        std::vector<RecComune> tabella = fixture;
        if (rovescia)
            std::reverse(tabella.begin(), tabella.end());
        // Resizing after the reversal keeps the added rows at the end in both cases. The eleven
        // filled rows of the fixture hold seven different codes: TO comes three times, FC and TN
        // twice.
        tabella.resize(NUM_COMUNI); // blank rows after the end, as a short "lista" leaves them
        const QStringList attese = {"BG", "EE", "FC", "LE", "RM", "TN", "TO"};
        QCOMPARE(elencoProvince(tabella), attese);
    }

    // The province list keeps the Italian order whatever the codes are made of.
    void provinceInOrdineItaliano_data() {
        QTest::addColumn<QStringList>("codici");
        QTest::newRow("capital letters") << QStringList{"TO", "AG", "EE", "ZZ", "AA", "A", "B"};
        QTest::newRow("mixed case") << QStringList{"ab", "AB", "Ab", "aB", "ba", "B"};
        QTest::newRow("accents and digits") << QStringList{"ÈE", "EF", "ED", "E1", "é", "10"};
    }
    void provinceInOrdineItaliano() {
        QFETCH(QStringList, codici);
        std::vector<RecComune> tabella;
        for (const QString& c : codici)
            tabella.push_back({a30("Comune"), c, QStringLiteral("00000")});
        // The expected order comes from ordinaAllItaliana itself, so this checks that the two
        // functions agree, not one fixed order. The codes within a data row must all differ,
        // because elencoProvince drops repeats and the expected list is not reduced.
        QStringList attese = codici;
        ordinaAllItaliana(attese);
        QCOMPARE(elencoProvince(tabella), attese);
    }

    // Accented letters and lower-case initials go where an Italian reader looks for them, not
    // where their code points would put them.
    void ordineItaliano() {
        // By code point "agliè" would land after "Zubiena", and "Forlì" after "Forlimpopoli",
        // since ì has a higher code than i. Here the accented letter counts as its plain one, and
        // the shorter name comes first.
        QStringList t = nomi({"Forlimpopoli", "Forlì", "Zubiena", "agliè", "Aglieto", "Agliè"});
        ordinaAllItaliana(t);
        QCOMPARE(t, nomi({"agliè", "Agliè", "Aglieto", "Forlì", "Forlimpopoli", "Zubiena"}));
    }

    void comuniDiUnaProvincia() {
        QCOMPARE(comuniDellaProvincia(fixture, QStringLiteral("TO")),
                 nomi({"Agliè", "Bardonecchia", "Samone"}));
        // Unlike the provinces, municipalities are not reduced to distinct names: TN has two
        // Samone rows and both are listed.
        QCOMPARE(comuniDellaProvincia(fixture, QStringLiteral("TN")), nomi({"Samone", "Samone"}));
        // The blank record does carry this two-space code, yet it must not be offered. The next
        // check shows that the code is compared exactly, with no trimming of "TO ".
        QCOMPARE(comuniDellaProvincia(fixture, QStringLiteral("  ")), QStringList());
        QCOMPARE(comuniDellaProvincia(fixture, QStringLiteral("TO ")), QStringList());
    }

    void cercaNellaProvincia_data() {
        QTest::addColumn<QString>("provincia");
        QTest::addColumn<QString>("comune");
        QTest::addColumn<QString>("cap");
        QTest::newRow("Samone TO") << "TO" << a30("Samone") << "10010";
        QTest::newRow("Samone TN, prima riga di TN") << "TN" << a30("Samone") << "38059";
        QTest::newRow("Castro LE") << "LE" << a30("Castro") << "73030";
        // The name has to match in full, padding and case included: the stored name is "Samone"
        // plus 24 spaces.
        QTest::newRow("senza spazi") << "TN"
                                     << "Samone"
                                     << "";
        QTest::newRow("maiuscole") << "TN" << a30("SAMONE") << "";
        QTest::newRow("altra provincia") << "RM" << a30("Samone") << "";
        // The blank record's own code is five spaces, so returning that record would not pass for
        // "not found".
        QTest::newRow("riga vuota") << "  " << a30("") << "";
    }
    void cercaNellaProvincia() {
        QFETCH(QString, provincia);
        QFETCH(QString, comune);
        QFETCH(QString, cap);
        const RecComune* r = cercaComune(fixture, provincia, comune);
        // A null result becomes an empty string, which lets found and not-found rows share one
        // comparison.
        QCOMPARE(r ? r->cap : QString(), cap);
        if (r)
            QCOMPARE(r->comune, comune);
    }

    void listaProvinceAllAvvio() {
        DialoghiProva d;
        auto m = avvia(d, fixture);
        FrmINF* inf = &m->inf;
        QVERIFY(!controllo<QComboBox>(*inf, "Combo2")->isEditable());
        QVERIFY(!controllo<QComboBox>(*inf, "Combo3")->isEditable());
        QCOMPARE(voci(controllo<QComboBox>(*inf, "Combo2")),
                 QStringList({"BG", "EE", "FC", "LE", "RM", "TN", "TO"}));
        // At the start no province is chosen, so the municipality list has nothing to show.
        QCOMPARE(controllo<QComboBox>(*inf, "Combo2")->currentIndex(), -1);
        QCOMPARE(controllo<QComboBox>(*inf, "Combo3")->count(), 0);
    }

    // Province, then municipality, by mouse; then another province.
    void sceltaColMouse() {
        DialoghiProva d;
        auto m = avvia(d, fixture);
        FrmINF* inf = &m->inf;
        // These values differ from any in the fixture, so it is visible when a choice writes to a
        // field and when it leaves one alone. Text10 and Text11 are set too, and must still hold
        // their text at the end.
        inf->impostaCampo(Campo::cap, QStringLiteral("99999"));
        inf->impostaCampo(Campo::localita, QStringLiteral("Prima"));
        controllo<QLineEdit>(*inf, "Text10")->setText(QStringLiteral("12345"));
        controllo<QLineEdit>(*inf, "Text11")->setText(QStringLiteral("Nella casella"));

        scegliColMouse(controllo<QComboBox>(*inf, "Combo2"), QStringLiteral("TN"));
        // The province alone only refills Combo3 and leaves it without a selection; the two fields
        // keep their earlier values.
        QCOMPARE(voci(controllo<QComboBox>(*inf, "Combo3")), nomi({"Samone", "Samone"}));
        QCOMPARE(controllo<QComboBox>(*inf, "Combo3")->currentIndex(), -1);
        QCOMPARE(inf->campo(Campo::cap), QStringLiteral("99999"));
        QCOMPARE(inf->campo(Campo::localita), QStringLiteral("Prima"));

        // Samone of TN, not the earlier Samone of TO.
        scegliColMouse(controllo<QComboBox>(*inf, "Combo3"), a30("Samone"));
        QCOMPARE(inf->campo(Campo::cap), QStringLiteral("38059"));
        QCOMPARE(inf->campo(Campo::localita), a30("Samone"));

        // A new province drops the selected municipality, but the code already taken, 38059, stays
        // until another municipality is picked.
        scegliColMouse(controllo<QComboBox>(*inf, "Combo2"), QStringLiteral("TO"));
        QCOMPARE(voci(controllo<QComboBox>(*inf, "Combo3")),
                 nomi({"Agliè", "Bardonecchia", "Samone"}));
        QCOMPARE(controllo<QComboBox>(*inf, "Combo3")->currentIndex(), -1);
        QCOMPARE(inf->campo(Campo::cap), QStringLiteral("38059"));

        scegliColMouse(controllo<QComboBox>(*inf, "Combo3"), a30("Bardonecchia"));
        QCOMPARE(inf->campo(Campo::cap), QStringLiteral("10052"));
        // The locality keeps its padding: 12 letters and 18 spaces make 30 characters.
        QCOMPARE(inf->campo(Campo::localita), QStringLiteral("Bardonecchia") + QString(18, u' '));

        QCOMPARE(controllo<QLineEdit>(*inf, "Text10")->text(), QStringLiteral("12345"));
        QCOMPARE(controllo<QLineEdit>(*inf, "Text11")->text(), QStringLiteral("Nella casella"));
        QCOMPARE(controllo<QComboBox>(*inf, "Combo2")->currentText(), QStringLiteral("TO"));
        QVERIFY(d.messaggi.isEmpty());
    }

    // Every item the arrow keys pass on the closed list is a choice.
    void sceltaConLeFrecce() {
        DialoghiProva d;
        auto m = avvia(d, fixture);
        FrmINF* inf = &m->inf;

        // With nothing selected, the first Down goes to item 0, BG; the next two reach EE and FC,
        // refilling Combo3 at each step.
        QTest::keyClick(controllo<QComboBox>(*inf, "Combo2"), Qt::Key_Down);
        QCOMPARE(controllo<QComboBox>(*inf, "Combo2")->currentText(), QStringLiteral("BG"));
        QCOMPARE(voci(controllo<QComboBox>(*inf, "Combo3")), nomi({"Castro"}));
        QTest::keyClick(controllo<QComboBox>(*inf, "Combo2"), Qt::Key_Down);
        QCOMPARE(voci(controllo<QComboBox>(*inf, "Combo3")), nomi({"Francia"}));
        QTest::keyClick(controllo<QComboBox>(*inf, "Combo2"), Qt::Key_Down);
        QCOMPARE(voci(controllo<QComboBox>(*inf, "Combo3")), nomi({"Forlì", "Forlimpopoli"}));
        QCOMPARE(inf->campo(Campo::cap), QString());

        // The first item is Forlì, 47121, because the list is sorted; in the table Forlimpopoli
        // comes before it.
        QTest::keyClick(controllo<QComboBox>(*inf, "Combo3"), Qt::Key_Down);
        QCOMPARE(inf->campo(Campo::cap), QStringLiteral("47121"));
        QTest::keyClick(controllo<QComboBox>(*inf, "Combo3"), Qt::Key_Down);
        QCOMPARE(inf->campo(Campo::cap), QStringLiteral("47034"));
        QCOMPARE(inf->campo(Campo::localita), a30("Forlimpopoli"));

        QTest::keyClick(controllo<QComboBox>(*inf, "Combo2"), Qt::Key_Up);
        QCOMPARE(voci(controllo<QComboBox>(*inf, "Combo3")), nomi({"Francia"}));
        QCOMPARE(inf->campo(Campo::cap), QStringLiteral("47034"));
    }

    // Enter moves on from each list; each list shows its hint when it takes the focus.
    void invioESuggerimenti() {
        DialoghiProva d;
        auto m = avvia(d, fixture);
        FrmINF* inf = &m->inf;
        // Without an active window the focus would not move, and the waits below would run out
        // with a less telling message.
        QVERIFY2(inf->isActiveWindow(), "focus needs an active window");

        controllo<QComboBox>(*inf, "Combo2")->setFocus();
        QTRY_COMPARE(m->stato.text(),
                     QStringLiteral("Indicare la provincia di nascita della persona di cui si "
                                    "vuole conoscere il codice fiscale. Per i nati all'estero "
                                    "indicare la sigla EE."));
        // Both Return and the keypad's Enter are covered, one on each list.
        QTest::keyClick(controllo<QComboBox>(*inf, "Combo2"), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), controllo<QComboBox>(*inf, "Combo3"));
        QCOMPARE(m->stato.text(),
                 QStringLiteral("Indicare il Comune di nascita della persona di cui si vuole "
                                "conoscere il codice fiscale. Per i nati all'estero indicare la "
                                "nazione."));
        QTest::keyClick(controllo<QComboBox>(*inf, "Combo3"), Qt::Key_Enter);
        QTRY_COMPARE(QApplication::focusWidget(), controllo<QPushButton>(*inf, "Command3"));
        QVERIFY(d.messaggi.isEmpty()); // moved to the print button, did not press it
    }

    // The shipped table: a known municipality and its code, and Samone under TN although
    // Samone of TO comes first in the table.
    void listaDistribuita_data() {
        QTest::addColumn<QString>("provincia");
        QTest::addColumn<QString>("comune");
        QTest::addColumn<QString>("cap");
        QTest::newRow("Roma") << "RM"
                              << "Roma"
                              << "00100";
        QTest::newRow("Samone TN") << "TN"
                                   << "Samone"
                                   << "38059";
        QTest::newRow("Samone TO") << "TO"
                                   << "Samone"
                                   << "10010";
    }
    void listaDistribuita() {
        QFETCH(QString, provincia);
        QFETCH(QString, comune);
        QFETCH(QString, cap);
        // QFile::copy does not overwrite, so this relies on the fresh directory made by init().
        QVERIFY(QFile::copy(QStringLiteral(TARVESSI_DATA_DIR "/lista"),
                            m_dir->filePath(QStringLiteral("lista"))));
        DialoghiProva d;
        // Built directly instead of through avvia(), which would write the small fixture as
        // "lista".
        ModuloProva m(d);
        FrmINF* inf = &m.inf;
        QCOMPARE(controllo<QComboBox>(*inf, "Combo2")->count(), 108);
        QVERIFY(!voci(controllo<QComboBox>(*inf, "Combo2")).contains(QString()));

        const int p = controllo<QComboBox>(*inf, "Combo2")->findText(provincia);
        // A missing province would give -1, equal to the index at the start, and the loop below
        // would end at once with nothing chosen.
        QVERIFY(p >= 0);
        while (controllo<QComboBox>(*inf, "Combo2")->currentIndex() != p)
            QTest::keyClick(controllo<QComboBox>(*inf, "Combo2"), Qt::Key_Down);
        // Combo3 can be searched only now, since it was refilled by the last step in Combo2. For
        // TN the first Samone is found, the one with 38059.
        const int c = controllo<QComboBox>(*inf, "Combo3")->findText(comune.leftJustified(30));
        QVERIFY(c >= 0);
        while (controllo<QComboBox>(*inf, "Combo3")->currentIndex() != c)
            QTest::keyClick(controllo<QComboBox>(*inf, "Combo3"), Qt::Key_Down);
        QCOMPARE(inf->campo(Campo::cap), cap);
        QCOMPARE(inf->campo(Campo::localita), comune.leftJustified(30));
    }
};

// Supplies main() with the application object the widgets need. As the Q_OBJECT class is declared
// in a .cpp file, its moc output has to be included after it.
QTEST_MAIN(TstCercaCap)
#include "tst_cercacap.moc"
