#include "cartelladati.h"
#include "dialoghiprova.h"
#include "finestraprova.h"
#include "slip/frminf.h"
#include "slip/importo.h"
#include "slip/importo_ui.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {
const QString troppoLungo = QStringLiteral("Numero troppo lungo. Massimo 8 cifre intere.");
const QString dodiciMilioni =
    QStringLiteral("dodicimilionitrecentoquarantacinquemilaseicentosettantaotto");

// The slip form with the amount box wired, loaded and shown as the program shows it.
struct Modulo {
    QLabel stato;
    FrmINF inf{&stato};
    explicit Modulo(Dialoghi& d) {
        inf.impostaBeep([&d] { d.beep(); });
        collegaImporto(inf, d);
        inf.carica({});
        inf.show();
    }
};
} // namespace

class TstImporto : public QObject {
    Q_OBJECT
    std::unique_ptr<CartellaDati> m_dir;

private slots:
    void init() {
        m_dir = std::make_unique<CartellaDati>();
        QVERIFY(m_dir->valida());
    }

    void parole_data() {
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("lettere");
        auto riga = [](const char* casella, const char* lettere) {
            QTest::newRow(casella) << QString::fromUtf8(casella) << QString::fromUtf8(lettere);
        };
        // The worked examples.
        riga("1", "uno/00");
        riga("16", "sedici/00");
        riga("21", "ventiuno/00");
        riga("100", "cento/00");
        riga("101", "centouno/00");
        riga("1000", "mille/00");
        riga("1001", "milleuno/00");
        riga("2001", "duemilauno/00");
        riga("21000", "ventunomila/00");
        riga("50000", "cinquantamila/00");
        riga("100000", "centomila/00");
        riga("101000", "centounomila/00");
        riga("125000", "centoventicinquemila/00");
        riga("1000000", "unmilione/00");
        riga("1001000", "unmilionemille/00");
        riga("2500000", "duemilionicinquecentomila/00");
        riga("21000000", "ventiunomilioni/00");
        riga("12345678", "dodicimilionitrecentoquarantacinquemilaseicentosettantaotto/00");
        riga("1234,5", "milleduecentotrentaquattro/50");
        riga("12.50", "dodici/50");
        // No elision at the units, elision in the thousands, none in the eight-digit millions.
        riga("38", "trentaotto/00");
        riga("180", "centoottanta/00");
        riga("31001", "trentunomilauno/00");
        riga("81000000", "ottantaunomilioni/00");
        riga("10000", "diecimila/00");
        riga("11000", "undicimila/00");
        riga("19999", "diciannovemilanovecentonovantanove/00");
        riga("110000", "centodiecimila/00");
        riga("120000", "centoventimila/00");
        riga("1101000", "unmilionecentounomila/00");
        riga("2001000", "duemilionimille/00");
        riga("10000000", "diecimilioni/00");
        riga("17000000", "diciassettemilioni/00");
        riga("20000000", "ventimilioni/00");
        riga("99999999,99", "novantanovemilioninovecentonovantanovemilanovecentonovantanove/99");
        // Empty, blank and zero amounts.
        riga("", "/00");
        riga("   ", "/00");
        riga("0", "/00");
        riga("000", "/00");
        // Leading zeros count as digits but add no words.
        riga("0100000", "centomila/00");
        riga("01000000", "unomilioni/00");
        riga("05000000", "cinquemilioni/00");
        riga("0000000", "/00");
        // Two leading zeros of an eight-digit amount leave no millions to name.
        riga("00000000", "/00");
        riga("00100000", "centomila/00");
        riga("00000021", "ventiuno/00");
        // Separators and cents.
        riga("  12,5  ", "dodici/50");
        riga("12,", "dodici/00");
        riga("12.", "dodici/00");
        riga("12,5", "dodici/50");
        riga("12,505", "dodici/50");
        riga(",5", "/50");
        riga(".", "/00");
        riga("1.234,50", "uno/23");
        riga("12,5,", "dodici/5,");
        riga("12,,5", "dodici/,5");
        riga("12345678,123", "dodicimilionitrecentoquarantacinquemilaseicentosettantaotto/12");
        // Pasted text that is not a number: no words for the integer part, never a failure.
        riga("1a2", "/00");
        riga("12a,50", "/50");
        riga("-5", "/00");
        riga("1 000", "/00");
        riga("\t12", "/00");
        riga("١٢", "/00"); // Arabic-Indic digits are digits to Unicode, not to the words
    }
    void parole() {
        QFETCH(QString, casella);
        QFETCH(QString, lettere);
        const ImportoConvertito r = convertiImporto(casella);
        QVERIFY(!r.troppoLungo);
        QCOMPARE(r.testo, lettere);
    }

    void troppeCifre_data() {
        QTest::addColumn<QString>("casella");
        QTest::addColumn<QString>("sostituto");
        QTest::newRow("9 cifre") << "123456789"
                                 << "12345678";
        QTest::newRow("con centesimi") << "123456789,50"
                                       << "12345678";
        QTest::newRow("spazi e 12 cifre") << "  123456789012  "
                                          << "12345678";
        QTest::newRow("zeri") << "000000000"
                              << "00000000";
        QTest::newRow("incollato") << "12345678a"
                                   << "12345678";
        QTest::newRow("lettera tra le prime 8") << "1234a67890"
                                                << "1234a678";
    }
    void troppeCifre() {
        QFETCH(QString, casella);
        QFETCH(QString, sostituto);
        const ImportoConvertito r = convertiImporto(casella);
        QVERIFY(r.troppoLungo);
        QCOMPARE(r.testo, sostituto);
    }

    void filtroTasti_data() {
        QTest::addColumn<int>("codice");
        QTest::addColumn<bool>("ammesso");
        for (char c : QByteArray("0123456789.,"))
            QTest::addRow("'%c'", c) << int(c) << true;
        QTest::newRow("backspace") << 8 << true;
        // Neighbours of the accepted codes, and the refusals of the examples.
        for (char c : QByteArray("/:-+ aZ"))
            QTest::addRow("'%c'", c) << int(c) << false;
        for (int c : {0, 3, 9, 13, 22, 27, 127, 0x80, 0xB2, 0xE8, 255})
            QTest::addRow("%d", c) << c << false;
    }
    void filtroTasti() {
        QFETCH(int, codice);
        QFETCH(bool, ammesso);
        QCOMPARE(tastoImportoAmmesso(codice), ammesso);
    }

    // Typing into the amount box: the words follow every keystroke, refused keys beep and
    // change nothing.
    void digitazione() {
        DialoghiProva d;
        Modulo m(d);
        FrmINF* inf = &m.inf;
        QLineEdit* t = controllo<QLineEdit>(*inf, "Text1");

        const std::pair<const char*, const char*> passi[] = {
            {"1", "uno/00"},    {"2", "dodici/00"}, {",", "dodici/00"},
            {"5", "dodici/50"}, {"0", "dodici/50"}, {"7", "dodici/50"},
        };
        for (const auto& [tasto, lettere] : passi) {
            QTest::keyClicks(t, QString::fromLatin1(tasto));
            QCOMPARE(controllo<QLabel>(*inf, "Label1")->text(), QString::fromLatin1(lettere));
        }
        // The third decimal is refused with a beep: the slip would have shown 12,50 for it.
        QCOMPARE(t->text(), QStringLiteral("12,50"));
        QCOMPARE(d.beep_, 1);

        for (int i = 0; i < 2; ++i)
            QTest::keyClick(t, Qt::Key_Backspace);
        QCOMPARE(t->text(), QStringLiteral("12,"));
        QCOMPARE(controllo<QLabel>(*inf, "Label1")->text(), QStringLiteral("dodici/00"));
        d.beep_ = 0;

        // Refused: a letter, a space, a minus sign, a character outside Windows-1252.
        QTest::keyClick(t, Qt::Key_A);
        QTest::keyClick(t, Qt::Key_Space);
        QTest::keyClick(t, Qt::Key_Minus);
        QTest::sendKeyEvent(QTest::Click, t, Qt::Key_unknown, QStringLiteral("ж"), Qt::NoModifier);
        QCOMPARE(d.beep_, 4);
        QCOMPARE(t->text(), QStringLiteral("12,"));
        QCOMPARE(controllo<QLabel>(*inf, "Label1")->text(), QStringLiteral("dodici/00"));
        QVERIFY(d.messaggi.isEmpty());

        // Ctrl+V is the editing key, not a control character, even where the platform sends no
        // text with it: it pastes, through the amount's rules, and Ctrl+Z takes it back.
        QGuiApplication::clipboard()->setText(QStringLiteral("99"));
        QTest::sendKeyEvent(QTest::Click, t, Qt::Key_V, QString(), Qt::ControlModifier);
        QCOMPARE(t->text(), QStringLiteral("12,99"));
        QCOMPARE(controllo<QLabel>(*inf, "Label1")->text(), QStringLiteral("dodici/99"));
        QTest::sendKeyEvent(QTest::Click, t, Qt::Key_Z, QString(), Qt::ControlModifier);
        QCOMPARE(t->text(), QStringLiteral("12,"));
        QCOMPARE(controllo<QLabel>(*inf, "Label1")->text(), QStringLiteral("dodici/00"));
        QCOMPARE(d.beep_, 4);

        // Keys that type nothing are not the filter's business: no beep, and they still work.
        QTest::keyClick(t, Qt::Key_Left);
        QTest::keyClick(t, Qt::Key_Delete);
        QTest::keyClick(t, Qt::Key_Return);
        QCOMPARE(t->text(), QStringLiteral("12"));
        QCOMPARE(d.beep_, 4);

        // The program setting the text counts as a change too.
        t->setText(QStringLiteral("21000"));
        QCOMPARE(controllo<QLabel>(*inf, "Label1")->text(), QStringLiteral("ventunomila/00"));
    }

    // A ninth integer digit: the message first, then the box is cut back to eight digits and
    // their words are written by the nested run.
    void nonaCifra_data() {
        QTest::addColumn<bool>("digitata");
        QTest::newRow("digitata") << true;
        QTest::newRow("dal programma") << false;
    }
    void nonaCifra() {
        QFETCH(bool, digitata);
        DialoghiProva d;
        Modulo m(d);
        FrmINF* inf = &m.inf;
        QLineEdit* t = controllo<QLineEdit>(*inf, "Text1");
        QString nellaCasella;
        d.mentreAperto = [&](const DialoghiProva::Messaggio&) { nellaCasella = t->text(); };

        if (digitata) {
            QTest::keyClicks(t, QStringLiteral("12345678"));
            QVERIFY(d.messaggi.isEmpty());
            QTest::keyClick(t, Qt::Key_9);
        } else {
            t->setText(QStringLiteral("123456789,50"));
        }

        const QList<DialoghiProva::Messaggio> attesi = {
            {QStringLiteral("avviso"), QStringLiteral("ATTENZIONE"), troppoLungo}};
        QCOMPARE(d.messaggi, attesi);
        QCOMPARE(nellaCasella,
                 digitata ? QStringLiteral("123456789") : QStringLiteral("123456789,50"));
        QCOMPARE(t->text(), QStringLiteral("12345678"));
        QCOMPARE(t->cursorPosition(), 8);
        QCOMPARE(controllo<QLabel>(*inf, "Label1")->text(), dodiciMilioni + QStringLiteral("/00"));

        // Typing goes on from the end of the cut-back text.
        QTest::keyClicks(t, QStringLiteral(",5"));
        QCOMPARE(controllo<QLabel>(*inf, "Label1")->text(), dodiciMilioni + QStringLiteral("/50"));
        QCOMPARE(d.messaggi.size(), 1);
    }
};

QTEST_MAIN(TstImporto)
#include "tst_importo.moc"
