// The slip form: keyboard order, key filters and editing keys, pasted and dropped text, the
// amount in words following the amount box, length limits, editing in place, hints, the
// buttons from the keyboard, the slip picture leading the keyboard back into the fields, what
// assistive technology reads of the values and the status strip, and the open box surviving a
// message box or a menu. The same accessibility on the real bus: tests/accessibilita.

#include "archives/archivi_ui.h"
#include "cartelladati.h"
#include "dialoghiprova.h"
#include "moduloprova.h"
#include "slip/campi.h"
#include "slip/cercacap_ui.h"
#include "slip/filtri.h"
#include "slip/frminf.h"
#include "slip/importo.h"
#include "slipfiles/filebollettino.h"
#include "slipfiles/filebollettino_ui.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(Campo)

namespace {
const Campo ordineCampi[] = {Campo::conto,      Campo::importo,  Campo::intestato1,
                             Campo::intestato2, Campo::causale1, Campo::causale2,
                             Campo::cognome,    Campo::nome,     Campo::indirizzo,
                             Campo::cap,        Campo::localita};

QString suggerimento(Campo c) {
    return QString::fromUtf16(datiCampo(c).suggerimento);
}

// Types `testo` into `w` one character at a time as key presses carrying that character, the way
// the window system delivers them; "\b" is the Backspace key.
void digita(QWidget* w, const QString& testo) {
    for (QChar c : testo) {
        if (c == QLatin1Char('\b'))
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_Backspace, QStringLiteral("\b"),
                                Qt::NoModifier);
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A character filter of another part of the program that swallows every key.
class Inghiotte : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::KeyPress; }
};

// Drops `testo` at the end of the box's text, as a drag from another program would.
void rilascia(QLineEdit* box, const QString& testo) {
    QMimeData dati;
    dati.setText(testo);
    const QPoint dove(box->width() - 3, box->height() / 2);
    QDragEnterEvent entra(dove, Qt::CopyAction | Qt::MoveAction, &dati, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(box, &entra);
    QDropEvent rilascio(dove, Qt::CopyAction | Qt::MoveAction, &dati, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(box, &rilascio);
}

// The box's own context menu, as a right click opens it, and its "Incolla".
QAction* voceIncolla(QLineEdit* box) {
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(4, 4), box->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(box, &menu);
    QMenu* aperto = box->findChild<QMenu*>();
    if (!aperto)
        return nullptr;
    for (QAction* a : aperto->actions())
        if (a->text().startsWith(QLatin1String("&Paste\t")))
            return a;
    return nullptr;
}

void chiudiMenu(QLineEdit* box) {
    if (QMenu* aperto = box->findChild<QMenu*>())
        aperto->close();
}

// The notices shown to a screen reader, as it reads them: the notice's accessible name each
// time it appears.
class Ascoltatore : public QObject {
public:
    QStringList detti;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show) {
            QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
            if (i && i->role() == QAccessible::Notification)
                detti << i->text(QAccessible::Name);
        }
        return false;
    }
};

QStringList caselleVisibili(FrmINF* f) {
    QStringList visibili;
    for (Campo c : ordineCampi)
        if (f->casella(c)->isVisible())
            visibili << f->casella(c)->objectName();
    return visibili;
}
} // namespace

class TstFrmINF : public QObject {
    Q_OBJECT
    std::unique_ptr<CartellaDati> m_dir;
    std::unique_ptr<DialoghiProva> m_dialoghi;
    std::unique_ptr<ModuloProva> m_modulo;
    FrmINF* f = nullptr;

    QString stato() const { return m_modulo->stato.text(); }

private slots:
    void init() {
        m_dir = std::make_unique<CartellaDati>();
        QVERIFY(m_dir->valida());
        m_dialoghi = std::make_unique<DialoghiProva>();
        m_modulo = std::make_unique<ModuloProva>(*m_dialoghi);
        f = &m_modulo->inf;
        QVERIFY(QTest::qWaitForWindowActive(f));
    }

    void cleanup() {
        m_modulo.reset();
        m_dialoghi.reset();
        m_dir.reset();
    }

    void apertura() {
        // The account number is open, empty and focused; the others are shown only.
        QCOMPARE(QApplication::focusWidget(), controllo<QLineEdit>(*f, "Text6"));
        QCOMPARE(caselleVisibili(f), QStringList{QStringLiteral("Text6")});
        QCOMPARE(stato(), QStringLiteral("Indicare il numero di conto corrente."));
        QCOMPARE(f->versamento(), Versamento{});
        // The slip picture is there behind the fields, shown unscaled.
        QCOMPARE(controllo<QLabel>(*f, "Picture2")->pixmap().size(), QSize(525, 399));
        QCOMPARE(controllo<QLabel>(*f, "Picture2")->pixmap().toImage().pixelColor(0, 0).red(),
                 controllo<QLabel>(*f, "Picture2")->pixmap().toImage().pixelColor(0, 0).green());
    }

    void ordineDaTastiera_data() {
        QTest::addColumn<int>("tasto");
        QTest::newRow("Invio") << int(Qt::Key_Return);
        QTest::newRow("Invio del tastierino") << int(Qt::Key_Enter);
        QTest::newRow("freccia giù") << int(Qt::Key_Down);
    }
    void ordineDaTastiera() {
        QFETCH(int, tasto);
        QSignalSpy stampe(controllo<QPushButton>(*f, "Command3"), &QPushButton::clicked);

        // Down through the eleven fields, typing a value into each; the last key lands on the
        // one-receipt print button without pressing it.
        for (std::size_t n = 0; n < std::size(ordineCampi); ++n) {
            const Campo c = ordineCampi[n];
            QLineEdit* box = f->casella(c);
            QCOMPARE(QApplication::focusWidget(), box);
            QCOMPARE(caselleVisibili(f), QStringList{box->objectName()});
            QCOMPARE(stato(), suggerimento(c));
            digita(box, QString::number(n + 1));
            QTest::keyClick(box, Qt::Key(tasto));
            QVERIFY(!box->isVisible());
            QCOMPARE(f->campo(c), QString::number(n + 1));
        }
        QCOMPARE(QApplication::focusWidget(), controllo<QPushButton>(*f, "Command3"));
        QCOMPARE(caselleVisibili(f), QStringList{});
        QCOMPARE(stampe.count(), 0);

        // Up from the town back to the account number, each field reopened with its value.
        QTest::mouseClick(controllo<QLabel>(*f, "Label19"), Qt::LeftButton, {}, QPoint(5, 5));
        for (std::size_t n = std::size(ordineCampi); n-- > 0;) {
            const Campo c = ordineCampi[n];
            QLineEdit* box = f->casella(c);
            QCOMPARE(QApplication::focusWidget(), box);
            QCOMPARE(box->selectedText(), QString::number(n + 1));
            QCOMPARE(stato(), suggerimento(c));
            QTest::keyClick(box, Qt::Key_Up);
        }
        // Up in the account number goes nowhere.
        QCOMPARE(QApplication::focusWidget(), controllo<QLineEdit>(*f, "Text6"));
        QVERIFY(controllo<QLineEdit>(*f, "Text6")->isVisible());
    }

    void navigazionePrimaDiAltriFiltri() {
        // The amount's filter is installed on Text1 before the form loads; whatever it does with
        // Enter, the move to the next field has already happened (key-down before key-press).
        QLabel stato;
        FrmINF g(&stato);
        Inghiotte filtro;
        controllo<QLineEdit>(g, "Text1")->installEventFilter(&filtro);
        g.carica({caricaProvince, {}, caricaElenchi});
        g.show();
        g.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&g));
        g.apriCampo(Campo::importo);
        QTest::keyClick(controllo<QLineEdit>(g, "Text1"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), controllo<QLineEdit>(g, "Text2"));
        QTest::keyClick(controllo<QLineEdit>(g, "Text2"), Qt::Key_Up);
        QTest::keyClick(controllo<QLineEdit>(g, "Text1"), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), controllo<QLineEdit>(g, "Text6"));
    }

    void filtriTasti_data() {
        QTest::addColumn<Campo>("campo");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("conto: solo cifre") << Campo::conto << "12ab -3.4"
                                           << "1234";
        QTest::newRow("conto: backspace") << Campo::conto << "129\b8"
                                          << "128";
        QTest::newRow("cap: solo cifre") << Campo::cap << "0a0 1-0,0"
                                         << "00100";
        QTest::newRow("cap: backspace") << Campo::cap << "001\b\b99"
                                        << "099";
        QTest::newRow("testo: niente virgolette e #") << Campo::intestato1 << "a\"b#c"
                                                      << "abc";
        QTest::newRow("testo: i codici 3x ammessi") << Campo::causale1 << " !$%&'"
                                                    << " !$%&'";
        QTest::newRow("testo: lettere accentate ed euro") << Campo::cognome << "Niccolò Àèé €"
                                                          << "Niccolò Àèé €";
        QTest::newRow("testo: cifre e punteggiatura") << Campo::indirizzo << "Via XX Settembre, 3/a"
                                                      << "Via XX Settembre, 3/a";
        QTest::newRow("testo: backspace") << Campo::localita << "Romx\ba"
                                          << "Roma";
        QTest::newRow("testo: fuori da Windows-1252") << Campo::nome << "Ωmega"
                                                      << "mega";
    }
    void filtriTasti() {
        QFETCH(Campo, campo);
        QFETCH(QString, digitato);
        QFETCH(QString, atteso);
        f->apriCampo(campo);
        QLineEdit* box = f->casella(campo);
        QCOMPARE(QApplication::focusWidget(), box);
        digita(box, digitato);
        QCOMPARE(box->text(), atteso);
    }

    // The editing keys of every Linux and Windows program, in each kind of box: pasting goes
    // through the box's rules, the rest is Qt's. No Ctrl+letter is a character: the amount
    // box does not beep at one.
    void tastiDiModifica_data() {
        QTest::addColumn<Campo>("campo");
        QTest::addColumn<QString>("iniziale");
        QTest::addColumn<QPoint>("selezione"); // start and length; length 0: caret at the end
        QTest::addColumn<QString>("tasti");
        QTest::addColumn<QString>("atteso");
        QTest::addColumn<QString>("appunti"); // the clipboard afterwards; it holds "34" before
        const std::pair<const char*, Campo> tipi[] = {
            {"cifre", Campo::conto}, {"testo", Campo::intestato1}, {"importo", Campo::importo}};
        const QPoint fine(0, 0), centro(1, 2);
        for (const auto& [tipo, campo] : tipi) {
            const auto riga = [&](const char* nome) -> QTestData& {
                return QTest::addRow("%s: %s", tipo, nome);
            };
            riga("Ctrl+V") << campo << "12" << fine << "Ctrl+V"
                           << "1234"
                           << "34";
            riga("Shift+Ins") << campo << "12" << fine << "Shift+Ins"
                              << "1234"
                              << "34";
            riga("Ctrl+V sulla selezione") << campo << "1234" << centro << "Ctrl+V"
                                           << "1344"
                                           << "34";
            riga("Ctrl+C") << campo << "1234" << centro << "Ctrl+C"
                           << "1234"
                           << "23";
            riga("Ctrl+Ins") << campo << "1234" << centro << "Ctrl+Ins"
                             << "1234"
                             << "23";
            riga("Ctrl+X") << campo << "1234" << centro << "Ctrl+X"
                           << "14"
                           << "23";
            riga("Ctrl+A e un tasto") << campo << "1234" << fine << "Ctrl+A, 9"
                                      << "9"
                                      << "34";
            riga("Ctrl+Z") << campo << "12" << fine << "5, 6, Ctrl+Z"
                           << "12"
                           << "34";
            riga("Ctrl+V, poi Ctrl+Z") << campo << "12" << fine << "5, Ctrl+V, Ctrl+Z"
                                       << "125"
                                       << "34";
            riga("Ctrl+B non scrive niente") << campo << "12" << fine << "Ctrl+B, Ctrl+J"
                                             << "12"
                                             << "34";
        }
    }
    void tastiDiModifica() {
        QFETCH(Campo, campo);
        QFETCH(QString, iniziale);
        QFETCH(QPoint, selezione);
        QFETCH(QString, tasti);
        QFETCH(QString, atteso);
        QFETCH(QString, appunti);
        QGuiApplication::clipboard()->setText(QStringLiteral("34"));
        f->apriCampo(campo);
        QLineEdit* box = f->casella(campo);
        box->setText(iniziale);
        if (selezione.y() > 0)
            box->setSelection(selezione.x(), selezione.y());
        else
            box->end(false);
        QTest::keySequence(box, QKeySequence(tasti));
        QCOMPARE(box->text(), atteso);
        QCOMPARE(QGuiApplication::clipboard()->text(), appunti);
        QCOMPARE(m_dialoghi->beep_, 0);
        QCOMPARE(QApplication::focusWidget(), box);
    }

    // "Incolla" of the box's own menu pastes through the rules too: whole, or nothing with a
    // beep.
    void incollaDalMenu_data() {
        QTest::addColumn<Campo>("campo");
        QTest::addColumn<QString>("incollato");
        QTest::addColumn<QString>("atteso");
        QTest::addColumn<int>("beep");
        QTest::newRow("cifre") << Campo::cap << "00100"
                               << "00100" << 0;
        QTest::newRow("cifre rifiutate") << Campo::cap << "00-100 Roma"
                                         << "" << 1;
        QTest::newRow("testo rifiutato") << Campo::cognome << "\"Rossi\" #2"
                                         << "" << 1;
        QTest::newRow("importo giusto") << Campo::importo << "120,50"
                                        << "120,50" << 0;
        QTest::newRow("importo con le migliaia") << Campo::importo << "1.234,50"
                                                 << "1234,50" << 0;
        QTest::newRow("importo rifiutato") << Campo::importo << "12O,50"
                                           << "" << 1;
    }
    void incollaDalMenu() {
        QFETCH(Campo, campo);
        QFETCH(QString, incollato);
        QFETCH(QString, atteso);
        QFETCH(int, beep);
        QGuiApplication::clipboard()->setText(incollato);
        f->apriCampo(campo);
        QLineEdit* box = f->casella(campo);
        QAction* incolla = voceIncolla(box);
        QVERIFY(incolla);
        QVERIFY(incolla->isEnabled());
        incolla->trigger();
        chiudiMenu(box);
        QCOMPARE(box->text(), atteso);
        QCOMPARE(m_dialoghi->beep_, beep);
    }

    void codiciDeiFiltri() {
        // The whole code page: the text filter drops exactly 3, 30, 31, 34 and 35; the digits
        // filter keeps exactly the ten digits and Backspace.
        QList<int> scartatiTesto, ammessiCifre;
        for (int codice = 0; codice <= 255; ++codice) {
            if (!passaTesto(codice))
                scartatiTesto << codice;
            if (passaCifre(codice))
                ammessiCifre << codice;
        }
        QCOMPARE(scartatiTesto, (QList<int>{3, 30, 31, 34, 35}));
        QCOMPARE(ammessiCifre, (QList<int>{8, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57}));
        QCOMPARE(codiceCp1252(U'€'), std::optional<int>(128));
        QCOMPARE(codiceCp1252(U'?'), std::optional<int>(63));
        QCOMPARE(codiceCp1252(U'Ω'), std::nullopt);
    }

    void lunghezzeMassime_data() {
        QTest::addColumn<Campo>("campo");
        QTest::addColumn<int>("massimo"); // 0: no limit
        QTest::newRow("conto") << Campo::conto << 12;
        QTest::newRow("intestato1") << Campo::intestato1 << 34;
        QTest::newRow("intestato2") << Campo::intestato2 << 34;
        QTest::newRow("causale1") << Campo::causale1 << 0;
        QTest::newRow("causale2") << Campo::causale2 << 0;
        QTest::newRow("cognome") << Campo::cognome << 24;
        QTest::newRow("nome") << Campo::nome << 24;
        QTest::newRow("indirizzo") << Campo::indirizzo << 24;
        QTest::newRow("cap") << Campo::cap << 5; // the five boxes of the print
        QTest::newRow("localita") << Campo::localita << 18;
    }
    void lunghezzeMassime() {
        // 40 characters typed: a limited box keeps its maximum, the others all of them. (The
        // amount has a limit of its own, on the digits before the decimal point.)
        QFETCH(Campo, campo);
        QFETCH(int, massimo);
        f->apriCampo(campo);
        QLineEdit* box = f->casella(campo);
        digita(box, QString(40, QLatin1Char('7')));
        QCOMPARE(box->text(), QString(massimo ? massimo : 40, QLatin1Char('7')));

        if (massimo) // each key beyond it refused and said
            QCOMPARE(stato(), motivoTroppoLungo(massimo));

        // A paste may not go past the limit either: refused whole, and said.
        box->setText(QStringLiteral("12"));
        box->setCursorPosition(1);
        QGuiApplication::clipboard()->setText(QString(40, QLatin1Char('9')));
        QTest::keySequence(box, QKeySequence::Paste);
        QCOMPARE(box->text(),
                 massimo ? QStringLiteral("12")
                         : QLatin1Char('1') + QString(40, QLatin1Char('9')) + QLatin1Char('2'));
        if (massimo)
            QCOMPARE(stato(), motivoTroppoLungo(massimo));
    }

    // Pasted text (Ctrl+V, Shift+Insert, "Incolla") meets the rules typed text meets and goes in
    // whole or not at all; a line break at its end goes, one inside a text becomes a space,
    // spaces at both ends go, and "€" or "EUR" around an amount.
    void incolla_data() {
        QTest::addColumn<Campo>("campo");
        QTest::addColumn<QString>("incollato");
        QTest::addColumn<QString>("atteso");
        QTest::addColumn<int>("beep");
        QTest::newRow("conto: solo le cifre") << Campo::conto << "IT 12-345 67"
                                              << "" << 1;
        QTest::newRow("conto: al massimo 12") << Campo::conto << "0012345678901"
                                              << "" << 1;
        QTest::newRow("conto: spazi intorno") << Campo::conto << " 001234567890 "
                                              << "001234567890" << 0;
        QTest::newRow("cap: cinque cifre") << Campo::cap << "00100"
                                           << "00100" << 0;
        QTest::newRow("cap: sei cifre") << Campo::cap << "123456"
                                        << "" << 1;
        QTest::newRow("testo: niente virgolette e #") << Campo::intestato1 << "Ditta \"Rossi\" #1"
                                                      << "" << 1;
        QTest::newRow("testo: fuori da Windows-1252 rifiutato intero") << Campo::cognome << "Łukasz"
                                                                       << "" << 1;
        QTest::newRow("testo: a capo") << Campo::causale1 << "Rata 2\r\nscala B\tint. 3\n"
                                       << "Rata 2 scala B int. 3" << 0;
        QTest::newRow("conto: riga copiata") << Campo::conto << "12345678\r\n"
                                             << "12345678" << 0;
        QTest::newRow("causale: lunghezza libera")
            << Campo::causale1 << QString(100, 'x') << QString(100, 'x') << 0;
        QTest::newRow("importo: solo cifre e separatore") << Campo::importo << "€ 1a2b3,5"
                                                          << "" << 1;
        QTest::newRow("importo: O per zero") << Campo::importo << "12O,50"
                                             << "" << 1;
        QTest::newRow("importo: migliaia") << Campo::importo << "1.234,50"
                                           << "1234,50" << 0;
        QTest::newRow("importo: euro") << Campo::importo << "€ 120,50"
                                       << "120,50" << 0;
        QTest::newRow("importo: tre decimali rifiutati") << Campo::importo << "12,505"
                                                         << "" << 1;
        QTest::newRow("importo: giusto") << Campo::importo << "1234,50"
                                         << "1234,50" << 0;
        QTest::newRow("importo: cella copiata") << Campo::importo << "1234,50\n"
                                                << "1234,50" << 0;
    }
    void incolla() {
        QFETCH(Campo, campo);
        QFETCH(QString, incollato);
        QFETCH(QString, atteso);
        QFETCH(int, beep);
        QGuiApplication::clipboard()->setText(incollato);
        f->apriCampo(campo);
        QLineEdit* box = f->casella(campo);
        QTest::keySequence(box, QKeySequence::Paste);
        QCOMPARE(box->text(), atteso);
        QCOMPARE(m_dialoghi->beep_, beep);

        // Shift+Insert, into the middle of a value: the rules see the whole text it makes.
        box->setText(QStringLiteral("1"));
        box->setCursorPosition(1);
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        if (campo == Campo::importo && atteso.startsWith("1234,50"))
            QCOMPARE(box->text(), QStringLiteral("11234,50"));
        else if (campo != Campo::importo) {
            // Too long with the "1" before it: refused whole.
            const int massimo = datiCampo(campo).lunghezzaMassima;
            const QString intero = QStringLiteral("1") + atteso;
            QCOMPARE(box->text(),
                     massimo && intero.size() > massimo ? QStringLiteral("1") : intero);
        }
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(f->campo(campo), box->text());
    }

    // Typing in the amount: a second separator and a third decimal are refused with a beep,
    // never turned into another amount ("1.234,50" would have read as 1,23).
    // The status bar says why, with an example, until the user types on.
    void importoDaTastiera_data() {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("atteso");
        QTest::addColumn<int>("beep");
        QTest::addColumn<QString>("stato"); // empty: the field's hint
        QTest::newRow("migliaia col punto")
            << "1.234,50"
            << "1234,50" << 0 << NOTA_PUNTI_MIGLIAIA.arg("1.234", "1234");
        QTest::newRow("milioni col punto")
            << "12.345.678,00"
            << "12345678,00" << 0 << NOTA_PUNTI_MIGLIAIA.arg("12.345.678", "12345678");
        QTest::newRow("quarta cifra dopo il punto") << "1.2345"
                                                    << "1.234" << 1 << MOTIVO_TRE_DECIMALI;
        QTest::newRow("tre decimali") << "12,505"
                                      << "12,50" << 1 << MOTIVO_TRE_DECIMALI;
        QTest::newRow("due separatori") << "12,5,"
                                        << "12,5" << 1 << MOTIVO_DUE_SEPARATORI;
        QTest::newRow("punto e virgola") << "1.2,3"
                                         << "1.23" << 1 << "";
        QTest::newRow("lettere e spazi") << "1 2a"
                                         << "12" << 2 << MOTIVO_CARATTERE_IMPORTO;
        QTest::newRow("fuori da Windows-1252") << "1Ω"
                                               << "1" << 1
                                               << "Il carattere \"Ω\" non si può usare: i file del "
                                                  "bollettino e degli elenchi non lo possono "
                                                  "conservare.";
        QTest::newRow("corretto") << "120,50"
                                  << "120,50" << 0 << "";
        QTest::newRow("backspace libera il decimale") << "1,23\b4"
                                                      << "1,24" << 0 << "";
    }
    void importoDaTastiera() {
        QFETCH(QString, digitato);
        QFETCH(QString, atteso);
        QFETCH(int, beep);
        QFETCH(QString, stato);
        f->apriCampo(Campo::importo);
        digita(controllo<QLineEdit>(*f, "Text1"), digitato);
        QCOMPARE(controllo<QLineEdit>(*f, "Text1")->text(), atteso);
        QCOMPARE(m_dialoghi->beep_, beep);
        QCOMPARE(this->stato(), stato.isEmpty() ? suggerimento(Campo::importo) : stato);
        // A separator typed before the decimals over a selection that holds the old one is fine.
        controllo<QLineEdit>(*f, "Text1")->setText(QStringLiteral("12,50"));
        controllo<QLineEdit>(*f, "Text1")->setSelection(2, 1);
        digita(controllo<QLineEdit>(*f, "Text1"), QStringLiteral("."));
        QCOMPARE(controllo<QLineEdit>(*f, "Text1")->text(), QStringLiteral("12.50"));
        QCOMPARE(m_dialoghi->beep_, beep);
    }

    void fuoriDaWindows1252Suona() {
        // A character the code page cannot hold is refused with a beep in every field, typed
        // or pasted; so is a character a field's filter refuses, and the status strip says why.
        f->apriCampo(Campo::nome);
        digita(controllo<QLineEdit>(*f, "Text8"), QStringLiteral("Ωmega#"));
        QCOMPARE(controllo<QLineEdit>(*f, "Text8")->text(), QStringLiteral("mega"));
        QCOMPARE(m_dialoghi->beep_, 2);
        QCOMPARE(stato(), motivoCarattere(Filtro::testo, U'#'));
        f->apriCampo(Campo::conto);
        digita(controllo<QLineEdit>(*f, "Text6"), QStringLiteral("1Ω2x"));
        QCOMPARE(controllo<QLineEdit>(*f, "Text6")->text(), QStringLiteral("12"));
        QCOMPARE(m_dialoghi->beep_, 4);
        QCOMPARE(stato(), motivoCarattere(Filtro::cifre, U'x'));
        // A key typed after a refusal and taken clears it.
        digita(controllo<QLineEdit>(*f, "Text6"), QStringLiteral("3"));
        QCOMPARE(stato(), suggerimento(Campo::conto));
    }

    // After any change of the amount box, however it came, the amount in words is the words of
    // the box's text as it stands; a refused key, paste or drop leaves the box exactly as it
    // was and says why. "Nuovo bollettino" empties the words, a loaded slip brings its own;
    // both give way to the words of the box when the box's text changes.
    void percorsiImporto_data() {
        QTest::addColumn<QString>("iniziale"); // the amount when the field opens, all selected
        QTest::addColumn<QString>("percorso");
        QTest::addColumn<QString>("dato"); // what the path types, pastes or drops
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("lettere");
        QTest::addColumn<int>("beep");
        QTest::addColumn<QString>("stato"); // empty: the field's hint
        QTest::addColumn<int>("avvisi");
        const QString dodicimilioni =
            QStringLiteral("dodicimilionitrecentoquarantacinquemilaseicentosettantaotto/00");
        QTest::newRow("digitato") << ""
                                  << "digita"
                                  << "120,5"
                                  << "120,5"
                                  << "centoventi/50" << 0 << "" << 0;
        QTest::newRow("tasto rifiutato") << "12,50"
                                         << "digita"
                                         << "3"
                                         << "12,50"
                                         << "dodici/50" << 1 << MOTIVO_TRE_DECIMALI << 0;
        QTest::newRow("Backspace") << "12,50"
                                   << "digita"
                                   << "\b"
                                   << "12,5"
                                   << "dodici/50" << 0 << "" << 0;
        QTest::newRow("Shift+Ins rifiutato sopra tutto")
            << "100001"
            << "Shift+Ins su tutto"
            << "12O,50"
            << "100001"
            << "centomilauno/00" << 1 << MOTIVO_CARATTERE_IMPORTO << 0;
        QTest::newRow("Incolla del menu rifiutato sopra tutto")
            << "100001"
            << "menu su tutto"
            << "12O,50"
            << "100001"
            << "centomilauno/00" << 1 << MOTIVO_CARATTERE_IMPORTO << 0;
        QTest::newRow("Ctrl+V rifiutato nella casella vuota")
            << ""
            << "Ctrl+V"
            << "9a9"
            << ""
            << "" << 1 << MOTIVO_CARATTERE_IMPORTO << 0;
        QTest::newRow("Ctrl+V con le migliaia")
            << ""
            << "Ctrl+V"
            << "1.234,50"
            << "1234,50"
            << "milleduecentotrentaquattro/50" << 0
            << NOTA_PUNTI_MIGLIAIA.arg(QStringLiteral("1.234"), QStringLiteral("1234")) << 0;
        QTest::newRow("Ctrl+V con EUR") << ""
                                        << "Ctrl+V"
                                        << "EUR 120,50"
                                        << "120,50"
                                        << "centoventi/50" << 0 << "" << 0;
        QTest::newRow("Ctrl+V sopra tutto") << "100001"
                                            << "Ctrl+V su tutto"
                                            << "1234,50"
                                            << "1234,50"
                                            << "milleduecentotrentaquattro/50" << 0 << "" << 0;
        QTest::newRow("Ctrl+V in fondo") << "12"
                                         << "Ctrl+V"
                                         << "34,5"
                                         << "1234,5"
                                         << "milleduecentotrentaquattro/50" << 0 << "" << 0;
        QTest::newRow("Ctrl+X") << "1234,50"
                                << "Ctrl+X dei centesimi"
                                << ""
                                << "1234"
                                << "milleduecentotrentaquattro/00" << 0 << "" << 0;
        QTest::newRow("Ctrl+Z di un tasto") << "12"
                                            << "digita e Ctrl+Z"
                                            << "3"
                                            << "12"
                                            << "dodici/00" << 0 << "" << 0;
        QTest::newRow("Ctrl+Z di un incolla") << "12"
                                              << "3, Ctrl+V e Ctrl+Z"
                                              << "4"
                                              << "123"
                                              << "centoventitre/00" << 0 << "" << 0;
        QTest::newRow("trascinato") << ""
                                    << "trascina"
                                    << "500"
                                    << "500"
                                    << "cinquecento/00" << 0 << "" << 0;
        QTest::newRow("trascinato, rifiutato") << "12,5"
                                               << "trascina"
                                               << "1,2"
                                               << "12,5"
                                               << "dodici/50" << 1 << MOTIVO_DUE_SEPARATORI << 0;
        QTest::newRow("metodo di immissione") << "12"
                                              << "immissione"
                                              << "3a"
                                              << "12"
                                              << "dodici/00" << 1 << MOTIVO_CARATTERE_IMPORTO << 0;
        QTest::newRow("nove cifre digitate") << ""
                                             << "digita"
                                             << "123456789"
                                             << "12345678" << dodicimilioni << 0 << "" << 1;
        QTest::newRow("nove cifre incollate") << ""
                                              << "Ctrl+V"
                                              << "123456789,50"
                                              << "12345678" << dodicimilioni << 0 << "" << 1;
        QTest::newRow("Nuovo bollettino") << "12"
                                          << "nuovo"
                                          << ""
                                          << ""
                                          << "/00" << 0 << "" << 0;
        QTest::newRow("Carica bollettino") << "12"
                                           << "carica"
                                           << "5"
                                           << "5"
                                           << "cinque/00" << 0 << "" << 0;
    }
    void percorsiImporto() {
        QFETCH(QString, iniziale);
        QFETCH(QString, percorso);
        QFETCH(QString, dato);
        QFETCH(QString, casella);
        QFETCH(QString, lettere);
        QFETCH(int, beep);
        QFETCH(QString, stato);
        QFETCH(int, avvisi);
        QLineEdit* box = controllo<QLineEdit>(*f, "Text1");
        f->impostaCampo(Campo::importo, iniziale);
        f->apriCampo(Campo::importo);
        QCOMPARE(box->selectedText(), iniziale);
        QGuiApplication::clipboard()->setText(dato);
        if (!percorso.endsWith(QLatin1String("su tutto")))
            box->end(false);

        if (percorso == "digita") {
            digita(box, dato);
        } else if (percorso == "Shift+Ins su tutto") {
            QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        } else if (percorso == "menu su tutto") {
            QAction* incolla = voceIncolla(box);
            QVERIFY(incolla);
            incolla->trigger();
            chiudiMenu(box);
        } else if (percorso.startsWith(QLatin1String("Ctrl+V"))) {
            QTest::keySequence(box, QKeySequence(QStringLiteral("Ctrl+V")));
        } else if (percorso == "Ctrl+X dei centesimi") {
            box->setSelection(4, 3);
            QTest::keySequence(box, QKeySequence(QStringLiteral("Ctrl+X")));
        } else if (percorso == "digita e Ctrl+Z") {
            digita(box, dato);
            QTest::keySequence(box, QKeySequence(QStringLiteral("Ctrl+Z")));
        } else if (percorso == "3, Ctrl+V e Ctrl+Z") {
            digita(box, QStringLiteral("3"));
            QTest::keySequence(box, QKeySequence(QStringLiteral("Ctrl+V, Ctrl+Z")));
        } else if (percorso == "trascina") {
            rilascia(box, dato);
        } else if (percorso == "immissione") {
            QInputMethodEvent immissione;
            immissione.setCommitString(dato);
            QApplication::sendEvent(box, &immissione);
        } else if (percorso == "nuovo" || percorso == "carica") {
            FileBollettino file(*f, *m_dialoghi, nullptr);
            if (percorso == "nuovo") {
                file.nuovo();
                QCOMPARE(f->campo(Campo::importoLettere), QString()); // empty, not "/00"
            } else {
                // A slip written by another program, its words not those of its amount: they
                // are shown as read.
                Versamento v;
                v[Campo::conto] = QStringLiteral("1234");
                v[Campo::importo] = dato;
                v[Campo::importoLettere] = QStringLiteral("cinquanta/00");
                QTemporaryDir dir;
                const QString nome = dir.filePath(QStringLiteral("a.trv"));
                QVERIFY(salvaBollettino(nome, v));
                m_dialoghi->fileDaAprire << nome;
                file.carica();
                QCOMPARE(f->campo(Campo::importoLettere), QStringLiteral("cinquanta/00"));
            }
            // Back in the account number: Enter opens the amount on its new value.
            QCOMPARE(QApplication::focusWidget(), controllo<QLineEdit>(*f, "Text6"));
            QTest::keyClick(controllo<QLineEdit>(*f, "Text6"), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), box);
        } else {
            QFAIL(qPrintable(percorso));
        }

        QCOMPARE(box->text(), casella);
        QCOMPARE(f->campo(Campo::importoLettere), lettere);
        if (!casella.isEmpty())
            QCOMPARE(lettere, convertiImporto(casella).testo);
        QCOMPARE(m_dialoghi->beep_, beep);
        QCOMPARE(this->stato(), stato.isEmpty() ? suggerimento(Campo::importo) : stato);
        QCOMPARE(m_dialoghi->messaggi.size(), avvisi);
        // What the field keeps is what the box shows.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(f->campo(Campo::importo), casella);
    }

    void valoreLungoScrittoDalProgramma() {
        // A value longer than the box's limit, written by the program (the postal-code finder
        // writes the 30-character town), survives opening and closing the box.
        const QString comune = QStringLiteral("San Giovanni in Persiceto     ");
        f->impostaCampo(Campo::localita, comune);
        f->apriCampo(Campo::localita);
        QCOMPARE(controllo<QLineEdit>(*f, "Text11")->text(), comune);
        digita(controllo<QLineEdit>(*f, "Text11"), QStringLiteral("x")); // replaces the selection
        QCOMPARE(controllo<QLineEdit>(*f, "Text11")->text(), QStringLiteral("x"));
        controllo<QLineEdit>(*f, "Text11")->undo();
        QTest::keyClick(controllo<QLineEdit>(*f, "Text11"), Qt::Key_Up);
        QCOMPARE(f->campo(Campo::localita), comune);
    }

    void clicSulValore_data() {
        QTest::addColumn<Campo>("campo");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("nuovo");
        QTest::newRow("conto") << Campo::conto << "123456"
                               << "98";
        QTest::newRow("importo") << Campo::importo << "1234,00"
                                 << "12";
        QTest::newRow("intestato1") << Campo::intestato1 << "Comune"
                                    << "Ente";
        QTest::newRow("causale2") << Campo::causale2 << "Rata"
                                  << "Saldo";
        QTest::newRow("indirizzo") << Campo::indirizzo << "Via Roma 1"
                                   << "Piazza Dante 2";
        QTest::newRow("cap") << Campo::cap << "00100"
                             << "20121";
        QTest::newRow("localita") << Campo::localita << "Roma"
                                  << "Milano";
    }
    void clicSulValore() {
        QFETCH(Campo, campo);
        QFETCH(QString, valore);
        QFETCH(QString, nuovo);
        // The account number is open at start-up, over its label: close it first.
        QTest::mouseClick(controllo<QListView>(*f, "lstElenco")->viewport(), Qt::LeftButton);
        QVERIFY(!controllo<QLineEdit>(*f, "Text6")->isVisible());
        f->impostaCampo(campo, valore);
        QLabel* etichetta = f->etichetta(campo);
        QLineEdit* box = f->casella(campo);

        QTest::mouseClick(etichetta, Qt::LeftButton, {}, QPoint(4, etichetta->height() / 2));
        QVERIFY(box->isVisible());
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->text(), valore);
        QCOMPARE(box->selectedText(), valore);
        QCOMPARE(stato(), suggerimento(campo));
        QCOMPARE(caselleVisibili(f), QStringList{box->objectName()});

        digita(box, nuovo);
        QCOMPARE(box->text(), nuovo);
        QCOMPARE(f->campo(campo), valore); // not yet: the box still has the focus

        // Any other control taking the focus commits the value and hides the box.
        QTest::mouseClick(controllo<QListView>(*f, "lstElenco")->viewport(), Qt::LeftButton);
        QVERIFY(!box->isVisible());
        QCOMPARE(f->campo(campo), nuovo);
    }

    void clicSulCampoGiaAperto() {
        // Clicking the part of a value's label that the open box does not cover keeps what is
        // being typed.
        f->apriCampo(Campo::intestato1);
        digita(controllo<QLineEdit>(*f, "Text2"), QStringLiteral("Ente"));
        QTest::mouseClick(controllo<QLabel>(*f, "Label3"), Qt::LeftButton, {},
                          QPoint(controllo<QLabel>(*f, "Label3")->width() - 3, 5));
        QCOMPARE(QApplication::focusWidget(), controllo<QLineEdit>(*f, "Text2"));
        QCOMPARE(controllo<QLineEdit>(*f, "Text2")->text(), QStringLiteral("Ente"));
    }

    void scritturaConCampoAperto() {
        // A command rewrites the fields while the account number is open ("Nuovo bollettino"
        // right after start-up): the box keeps its text and puts it back when it closes.
        digita(controllo<QLineEdit>(*f, "Text6"), QStringLiteral("555"));
        f->impostaCampo(Campo::conto, QString());
        f->impostaCampo(Campo::cognome, QStringLiteral("Rossi"));
        QCOMPARE(controllo<QLineEdit>(*f, "Text6")->text(), QStringLiteral("555"));
        QTest::keyClick(controllo<QLineEdit>(*f, "Text6"), Qt::Key_Return);
        QCOMPARE(f->campo(Campo::conto), QStringLiteral("555"));
        QCOMPARE(f->campo(Campo::cognome), QStringLiteral("Rossi"));
    }

    // Enter on a button that has the focus presses it, as Space does; a held Enter (the one that
    // brought the focus there from the last field) does not.
    void invioSulBottone() {
        QSignalSpy premuto(controllo<QPushButton>(*f, "Command3"), &QPushButton::clicked);
        f->apriCampo(Campo::localita);
        QTest::keyPress(controllo<QLineEdit>(*f, "Text11"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), controllo<QPushButton>(*f, "Command3"));
        QKeyEvent tenuto(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                         true);
        QApplication::sendEvent(controllo<QPushButton>(*f, "Command3"), &tenuto);
        QTest::keyRelease(controllo<QPushButton>(*f, "Command3"), Qt::Key_Return);
        QCOMPARE(premuto.count(), 0);

        QTest::keyClick(controllo<QPushButton>(*f, "Command3"), Qt::Key_Return);
        QCOMPARE(premuto.count(), 1);
        QTest::keyClick(controllo<QPushButton>(*f, "Command3"), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(premuto.count(), 2);
        QTest::keyClick(controllo<QPushButton>(*f, "Command3"), Qt::Key_Space);
        QCOMPARE(premuto.count(), 3);
        QSignalSpy carica(controllo<QPushButton>(*f, "Command2"), &QPushButton::clicked);
        controllo<QPushButton>(*f, "Command2")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(controllo<QPushButton>(*f, "Command2"), Qt::Key_Return);
        QCOMPARE(carica.count(), 1);
        QCOMPARE(premuto.count(), 3);
    }

    // A key held down: its repeats (marked so by the window system, or presses of a key that
    // is still down) move one field on, never through the boxes into the print button, and
    // press a button once.
    void tastoTenuto_data() {
        QTest::addColumn<bool>("segnato"); // the repeats marked as auto-repeat
        QTest::newRow("ripetizioni segnate") << true;
        QTest::newRow("pressioni senza rilascio") << false;
    }
    void tastoTenuto() {
        QFETCH(bool, segnato);
        QSignalSpy stampe(f, &FrmINF::stampaRichiesta);
        const auto tieni = [segnato](Qt::Key k) {
            const QString t = k == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
            QKeyEvent giu(QEvent::KeyPress, k, Qt::NoModifier, t);
            QApplication::sendEvent(QApplication::focusWidget(), &giu);
            for (int i = 0; i < 30; ++i) {
                if (segnato) {
                    QKeyEvent su(QEvent::KeyRelease, k, Qt::NoModifier, t, true);
                    QApplication::sendEvent(QApplication::focusWidget(), &su);
                }
                QKeyEvent ancora(QEvent::KeyPress, k, Qt::NoModifier, t, segnato);
                QApplication::sendEvent(QApplication::focusWidget(), &ancora);
            }
            QKeyEvent lasciato(QEvent::KeyRelease, k, Qt::NoModifier, t);
            QApplication::sendEvent(QApplication::focusWidget(), &lasciato);
        };
        // In the account number, as "Nuovo bollettino" leaves the user: one field on.
        f->tornaAlConto();
        tieni(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f->casella(Campo::importo));
        tieni(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), f->casella(Campo::intestato1));
        // In the town: to the print button, and no further.
        f->apriCampo(Campo::localita);
        tieni(Qt::Key_Return);
        auto* bottone = controllo<QPushButton>(*f, "Command3");
        QCOMPARE(QApplication::focusWidget(), bottone);
        QCOMPARE(stampe.count(), 0);
        // On the button: one print for each key held.
        tieni(Qt::Key_Return);
        QCOMPARE(stampe.count(), 1);
        tieni(Qt::Key_Space);
        QCOMPARE(stampe.count(), 2);
        // A new press after the release is a new press.
        QTest::keyClick(bottone, Qt::Key_Return);
        QCOMPARE(stampe.count(), 3);
    }

    // After a print that kept the program busy, Qt on X11 may deliver a held key's repeats
    // unmarked: a release and a press of the same instant. That is no new press either; a
    // press at a later instant is.
    void ripetizioneNonSegnata() {
        QSignalSpy stampe(f, &FrmINF::stampaRichiesta);
        auto* bottone = controllo<QPushButton>(*f, "Command3");
        bottone->setFocus();
        const auto manda = [bottone](QEvent::Type tipo, quint64 istante) {
            QKeyEvent e(tipo, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            e.setTimestamp(istante);
            QApplication::sendEvent(bottone, &e);
        };
        manda(QEvent::KeyPress, 1000);
        QCOMPARE(stampe.count(), 1);
        for (quint64 istante : {1700, 1740, 1780}) {
            manda(QEvent::KeyRelease, istante);
            manda(QEvent::KeyPress, istante);
        }
        manda(QEvent::KeyRelease, 1800);
        QCOMPARE(stampe.count(), 1);
        manda(QEvent::KeyPress, 2100);
        manda(QEvent::KeyRelease, 2180);
        QCOMPARE(stampe.count(), 2);
    }

    // "1.500" may be 1500 euro or 1,50: the box does not close on it, by Enter or by another
    // control taking the focus, and nothing of it goes into the slip; the status strip says
    // why. The comma then says which.
    void importoAmbiguo() {
        f->apriCampo(Campo::importo);
        QLineEdit* box = f->casella(Campo::importo);
        digita(box, QStringLiteral("1.500"));
        QCOMPARE(box->text(), QStringLiteral("1.500"));
        QCOMPARE(f->campo(Campo::importoLettere), QStringLiteral("millecinquecento/00"));
        const QString motivo =
            QStringLiteral("1.500: scrivere 1500 per millecinquecento euro, oppure 1,50");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(f->campo(Campo::importo), QString());
        QCOMPARE(stato(), motivo);
        QCOMPARE(m_dialoghi->beep_, 1);

        QTest::mouseClick(controllo<QListView>(*f, "lstElenco")->viewport(), Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QVERIFY(box->isVisible());
        QCOMPARE(f->campo(Campo::importo), QString());
        QCOMPARE(stato(), motivo);
        // A menu command reads the slip without it, too.
        f->confermaCampoAperto();
        QCOMPARE(f->campo(Campo::importo), QString());

        box->end(false);
        digita(box, QStringLiteral(","));
        QCOMPARE(box->text(), QStringLiteral("1500,"));
        QCOMPARE(stato(), NOTA_PUNTI_MIGLIAIA.arg(QStringLiteral("1.500"), QStringLiteral("1500")));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(f->campo(Campo::importo), QStringLiteral("1500,"));
        QCOMPARE(f->campo(Campo::importoLettere), QStringLiteral("millecinquecento/00"));
        QCOMPARE(QApplication::focusWidget(), f->casella(Campo::intestato1));

        // A refusal in view, then a paste taken: what the paste did is said, not the refusal.
        f->apriCampo(Campo::importo);
        digita(box, QStringLiteral("x"));
        QCOMPARE(stato(), MOTIVO_CARATTERE_IMPORTO);
        QGuiApplication::clipboard()->setText(QStringLiteral("2.000,10"));
        QTest::keySequence(box, QKeySequence::Paste);
        QCOMPARE(box->text(), QStringLiteral("2000,10"));
        QCOMPARE(stato(), NOTA_PUNTI_MIGLIAIA.arg(QStringLiteral("2.000"), QStringLiteral("2000")));
    }

    // While a field is open its value shows once, in its box: the label under it, wider than
    // the box and starting left of it, draws nothing around it.
    void unValoreSolo_data() {
        QTest::addColumn<Campo>("campo");
        QTest::addColumn<QString>("valore");
        const QString lungo(40, QLatin1Char('M'));
        QTest::newRow("importo") << Campo::importo << "1234,50";
        QTest::newRow("intestato1") << Campo::intestato1 << lungo;
        QTest::newRow("intestato2") << Campo::intestato2 << lungo;
        QTest::newRow("causale1") << Campo::causale1 << lungo;
        QTest::newRow("causale2") << Campo::causale2 << lungo;
        QTest::newRow("cap") << Campo::cap << "06012";
    }
    void unValoreSolo() {
        QFETCH(Campo, campo);
        QFETCH(QString, valore);
        QLabel* etichetta = f->etichetta(campo);
        QLineEdit* box = f->casella(campo);
        // The parts of the label the box leaves uncovered, on the slip picture.
        QList<QRect> attorno;
        const QRect l = etichetta->geometry(), b = box->geometry();
        if (b.left() > l.left())
            attorno << QRect(l.left(), l.top(), b.left() - l.left(), l.height());
        if (l.right() > b.right())
            attorno << QRect(b.right() + 1, l.top(), l.right() - b.right(), l.height());
        QVERIFY(!attorno.isEmpty());
        const auto vista = [&] {
            QList<QImage> parti;
            for (const QRect& r : attorno)
                parti << controllo<QLabel>(*f, "Picture2")->grab(r).toImage();
            return parti;
        };
        f->impostaCampo(campo, QString());
        f->apriCampo(campo);
        const QList<QImage> vuota = vista();
        controllo<QListView>(*f, "lstElenco")->setFocus(Qt::MouseFocusReason);
        f->impostaCampo(campo, valore);
        QVERIFY(vista() != vuota); // closed, the value shows there
        f->apriCampo(campo);
        QCOMPARE(box->text(), valore);
        QVERIFY(vista() == vuota);
        controllo<QListView>(*f, "lstElenco")->setFocus(Qt::MouseFocusReason);
        QVERIFY(vista() != vuota);
        QCOMPARE(f->campo(campo), valore);
    }

    // A list of long entries shows them cut short in whole rows, with no horizontal scroll bar:
    // the low list of the reasons keeps two rows readable.
    void elenchiLeggibili() {
        QStringListModel voci({QString(60, QLatin1Char('M')), QString(60, QLatin1Char('N')),
                               QString(60, QLatin1Char('O'))});
        for (QListView* elenco :
             {controllo<QListView>(*f, "lstElenco"), controllo<QListView>(*f, "lstElenco2"),
              controllo<QListView>(*f, "lstElenco3")}) {
            elenco->setModel(&voci);
            QApplication::processEvents();
            QVERIFY2(!elenco->horizontalScrollBar()->isVisible(), qPrintable(elenco->objectName()));
            const QRect seconda = elenco->visualRect(voci.index(1));
            QVERIFY2(seconda.top() > 0 && seconda.bottom() < elenco->viewport()->height(),
                     qPrintable(elenco->objectName()));
        }
    }

    void ordineTab() {
        const QList<QWidget*> atteso = controlliDi(*f, ORDINE_TAB);
        QList<QWidget*> catena;
        QWidget* w = controllo<QLineEdit>(*f, "Text6");
        do {
            if (atteso.contains(w))
                catena << w;
            w = w->nextInFocusChain();
        } while (w != controllo<QLineEdit>(*f, "Text6") && catena.size() < 2 * atteso.size());
        QCOMPARE(catena, atteso);

        // Tab from the open account number skips the hidden boxes, and closes the field.
        digita(controllo<QLineEdit>(*f, "Text6"), QStringLiteral("42"));
        QTest::keyClick(controllo<QLineEdit>(*f, "Text6"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), controllo<QLabel>(*f, "Picture1"));
        QCOMPARE(f->campo(Campo::conto), QStringLiteral("42"));
        QVERIFY(!controllo<QLineEdit>(*f, "Text6")->isVisible());
    }

    void tornaNelBollettino_data() {
        QTest::addColumn<int>("tasto");
        QTest::newRow("Invio") << int(Qt::Key_Return);
        QTest::newRow("Invio del tastierino") << int(Qt::Key_Enter);
        QTest::newRow("Spazio") << int(Qt::Key_Space);
    }
    void tornaNelBollettino() {
        // With every box closed, the slip picture in the tab order leads the keyboard back into
        // the fields: at first to the account number, later to the field opened last.
        QFETCH(int, tasto);
        const auto premi = [tasto](QWidget* w) {
            QTest::keyClick(w, Qt::Key(tasto),
                            tasto == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        };
        digita(controllo<QLineEdit>(*f, "Text6"), QStringLiteral("42"));
        QTest::keyClick(controllo<QLineEdit>(*f, "Text6"), Qt::Key_Tab);
        QTest::keyClick(controllo<QLabel>(*f, "Picture1"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), controllo<QLabel>(*f, "Picture2"));
        QCOMPARE(caselleVisibili(f), QStringList{});
        QTest::keyClick(controllo<QLabel>(*f, "Picture2"), Qt::Key(tasto), Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), controllo<QLabel>(*f, "Picture2"));
        premi(controllo<QLabel>(*f, "Picture2"));
        QCOMPARE(QApplication::focusWidget(), controllo<QLineEdit>(*f, "Text6"));
        QCOMPARE(controllo<QLineEdit>(*f, "Text6")->selectedText(), QStringLiteral("42"));

        f->apriCampo(Campo::cognome);
        digita(controllo<QLineEdit>(*f, "Text7"), QStringLiteral("Rossi"));
        controllo<QPushButton>(*f, "Command3")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(controllo<QPushButton>(*f, "Command3"), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), controllo<QLabel>(*f, "Picture2"));
        premi(controllo<QLabel>(*f, "Picture2"));
        QCOMPARE(QApplication::focusWidget(), controllo<QLineEdit>(*f, "Text7"));
        QCOMPARE(controllo<QLineEdit>(*f, "Text7")->selectedText(), QStringLiteral("Rossi"));
        QCOMPARE(stato(), suggerimento(Campo::cognome));
    }

    // However a value reaches its label, assistive technology reads it there: the caption as
    // the name, the value as the description and as a text, each character where it shows.
    void valoreLetto_data() {
        QTest::addColumn<Campo>("campo");
        QTest::addColumn<QString>("scritto");
        QTest::addColumn<bool>("digitato");
        QTest::addColumn<QString>("valore");
        QTest::newRow("digitato nel conto") << Campo::conto << "0012345" << true << "0012345";
        QTest::newRow("digitato nell'importo, allineato a destra")
            << Campo::importo << "1234,56" << true << "1234,56";
        QTest::newRow("importo in lettere, scritto dall'importo")
            << Campo::importoLettere << "1234,56" << true << "milleduecentotrentaquattro/56";
        QTest::newRow("scritto dal programma (un file, un elenco)")
            << Campo::cognome << "Rossi" << false << "Rossi";
    }
    void valoreLetto() {
        QFETCH(Campo, campo);
        QFETCH(QString, scritto);
        QFETCH(bool, digitato);
        QFETCH(QString, valore);
        if (digitato) {
            const Campo casella = campo == Campo::importoLettere ? Campo::importo : campo;
            f->apriCampo(casella);
            digita(f->casella(casella), scritto);
            QTest::keyClick(f->casella(casella),
                            Qt::Key_Return); // the box closes, the label takes it
        } else {
            f->impostaCampo(campo, scritto);
        }
        QLabel* l = f->etichetta(campo);
        QCOMPARE(l->text(), valore);

        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(l);
        QVERIFY(i);
        QCOMPARE(i->role(), QAccessible::StaticText);
        QCOMPARE(i->text(QAccessible::Name), QString::fromUtf16(datiCampo(campo).didascalia));
        QCOMPARE(i->text(QAccessible::Description), valore);
        QAccessibleTextInterface* t = i->textInterface();
        QVERIFY(t);
        QCOMPARE(t->characterCount(), valore.size());
        QCOMPARE(t->text(0, -1), valore);
        QCOMPARE(t->text(2, 4), valore.mid(2, 2));

        // The characters follow one another inside the label, and a point finds its character
        // again: a screen reader's review of the window reads them where they are drawn.
        const QRect etichetta(l->mapToGlobal(QPoint(0, 0)), l->size());
        QRect prima;
        for (int n = 0; n < valore.size(); ++n) {
            const QRect r = t->characterRect(n);
            QVERIFY2(etichetta.contains(r), qPrintable(QString::number(n)));
            QVERIFY(n == 0 || r.left() > prima.left());
            QCOMPARE(t->offsetAtPoint(r.center()), n);
            prima = r;
        }
        if (datiCampo(campo).aDestra)
            QVERIFY(etichetta.right() - prima.right() < 4);
        else
            QVERIFY(t->characterRect(0).left() - etichetta.left() < 4);
        QCOMPARE(t->characterRect(int(valore.size())), QRect());
    }

    // A message of the status strip reaches the screen reader without the focus moving; a
    // field's own hint does not, since the screen reader reads it with the box.
    void annunciDellaStriscia() {
        // The notice is a child widget of the form, the only one that is no control.
        QWidget* annuncio = f->findChild<QWidget*>(QStringLiteral("annuncio"));
        QVERIFY(annuncio);
        Ascoltatore ascolta;
        annuncio->installEventFilter(&ascolta);
        const auto annunci = [&ascolta] { return ascolta.detti; };
        QAccessibleInterface* striscia = QAccessible::queryAccessibleInterface(&m_modulo->stato);
        QVERIFY(striscia && striscia->textInterface());
        const QString conto = QString::fromUtf16(datiCampo(Campo::conto).suggerimento);
        QCOMPARE(striscia->textInterface()->text(0, -1), conto);
        QCOMPARE(striscia->text(QAccessible::Description), conto);

        f->apriCampo(Campo::importo);
        QCOMPARE(annunci(), QStringList{});
        digita(controllo<QLineEdit>(*f, "Text1"), QStringLiteral("a"));
        QCOMPARE(m_modulo->stato.text(), MOTIVO_CARATTERE_IMPORTO);
        QCOMPARE(annunci(), QStringList{MOTIVO_CARATTERE_IMPORTO});

        // The same refusal again is told again; the hint that comes back with the next key is not.
        digita(controllo<QLineEdit>(*f, "Text1"), QStringLiteral("a"));
        digita(controllo<QLineEdit>(*f, "Text1"), QStringLiteral("5"));
        const QString importo = QString::fromUtf16(datiCampo(Campo::importo).suggerimento);
        QCOMPARE(m_modulo->stato.text(), importo);
        QCOMPARE(annunci(), QStringList(2, MOTIVO_CARATTERE_IMPORTO));

        // A list that takes the focus has no hint of its own to read: the strip's is told.
        ascolta.detti.clear();
        controllo<QComboBox>(*f, "Combo2")->setFocus(Qt::TabFocusReason);
        QVERIFY(!m_modulo->stato.text().isEmpty());
        QCOMPARE(annunci(), QStringList{m_modulo->stato.text()});

        // The pointer on the form's own surface empties the strip: nothing to say.
        ascolta.detti.clear();
        f->impostaStato({});
        QCOMPARE(annunci(), QStringList{});
    }

    void attivazioneAltroveNonChiude_data() {
        QTest::addColumn<bool>("menu");
        QTest::newRow("un'altra finestra") << false;
        QTest::newRow("un menu") << true;
    }
    void attivazioneAltroveNonChiude() {
        // A message box, a menu or another window taking the activation leaves the open box
        // open with its text; the field is committed only when the user really moves on.
        QFETCH(bool, menu);
        digita(controllo<QLineEdit>(*f, "Text6"), QStringLiteral("77"));
        if (menu) {
            QMenu file(QStringLiteral("File"));
            file.addAction(QStringLiteral("Nuovo bollettino"));
            file.popup(f->mapToGlobal(QPoint(10, 10)));
            QTRY_VERIFY(file.isVisible());
            file.close();
        } else {
            QWidget altra;
            altra.resize(100, 100);
            altra.show();
            altra.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&altra));
        }
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QTRY_COMPARE(QApplication::focusWidget(), controllo<QLineEdit>(*f, "Text6"));
        QVERIFY(controllo<QLineEdit>(*f, "Text6")->isVisible());
        QCOMPARE(controllo<QLineEdit>(*f, "Text6")->text(), QStringLiteral("77"));
        QCOMPARE(f->campo(Campo::conto), QString());
        QCOMPARE(stato(), suggerimento(Campo::conto));
    }

    void clicSulloSfondo() {
        // The frames and the form's background take no focus: the open field stays open.
        digita(controllo<QLineEdit>(*f, "Text6"), QStringLiteral("31"));
        QTest::mouseClick(controllo<QFrame>(*f, "Frame1"), Qt::LeftButton, {},
                          QPoint(controllo<QFrame>(*f, "Frame1")->width() / 2, 4));
        QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(2, f->height() - 2));
        QCOMPARE(QApplication::focusWidget(), controllo<QLineEdit>(*f, "Text6"));
        QVERIFY(controllo<QLineEdit>(*f, "Text6")->isVisible());
        QCOMPARE(f->campo(Campo::conto), QString());
    }

    void puntatoreSulModulo() {
        // Over the strip between the two frames the status bar empties; over a control it
        // keeps its hint.
        QCOMPARE(stato(), suggerimento(Campo::conto));
        QTest::mouseMove(f, controllo<QFrame>(*f, "Frame1")->geometry().center());
        QCOMPARE(stato(), suggerimento(Campo::conto));
        const QPoint striscia((controllo<QFrame>(*f, "Frame1")->geometry().right() +
                               controllo<QFrame>(*f, "Frame3")->geometry().left()) /
                                  2,
                              controllo<QFrame>(*f, "Frame1")->geometry().center().y());
        QVERIFY(!f->childAt(striscia));
        QTest::mouseMove(f, striscia);
        QTRY_COMPARE(stato(), QString());
    }
};

QTEST_MAIN(TstFrmINF)
#include "tst_frminf.moc"
