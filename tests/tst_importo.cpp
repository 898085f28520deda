#include "cartelladati.h"
#include "dialoghiprova.h"
#include "finestraprova.h"
#include "slip/filtri.h"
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

    // The amount as Italians type it: a point followed by three digits and then a comma is a
    // point of thousands. Each row is a text of the amount box: whether the box holds it while
    // the user types, what the comma turns it into, the words shown, why it cannot close.
    void migliaia_data() {
        QTest::addColumn<QString>("casella");
        QTest::addColumn<bool>("tenuto");
        QTest::addColumn<QString>("senzaPunti"); // empty: the text stays as it is
        QTest::addColumn<QString>("lettere");
        QTest::addColumn<QString>("chiusura"); // empty: the box closes
        auto riga = [](const char* nome, const char* casella, bool tenuto, const char* senza,
                       const char* lettere, const QString& chiusura = {}) {
            QTest::newRow(nome) << QString::fromUtf8(casella) << tenuto << QString::fromUtf8(senza)
                                << QString::fromUtf8(lettere) << chiusura;
        };
        // "1.234,50" key by key.
        riga("1.", "1.", true, "", "uno/00");
        riga("1.2", "1.2", true, "", "uno/20");
        riga("1.23", "1.23", true, "", "uno/23");
        riga("1.234 tenuto", "1.234", true, "", "milleduecentotrentaquattro/00",
             QStringLiteral("1.234: scrivere 1234 per milleduecentotrentaquattro euro"));
        riga("1.234,", "1.234,", true, "1234,", "milleduecentotrentaquattro/00");
        riga("1.234,50", "1.234,50", true, "1234,50", "milleduecentotrentaquattro/50");
        riga("1.500 ambiguo", "1.500", true, "", "millecinquecento/00",
             QStringLiteral("1.500: scrivere 1500 per millecinquecento euro, oppure 1,50"));
        // "12.345.678,00".
        riga("12.345.", "12.345.", true, "", "dodicimilatrecentoquarantacinque/00",
             MOTIVO_DUE_SEPARATORI);
        riga("12.345.67", "12.345.67", true, "", "dodicimilatrecentoquarantacinque/00",
             MOTIVO_DUE_SEPARATORI);
        riga("12.345.678", "12.345.678", true, "",
             "dodicimilionitrecentoquarantacinquemilaseicentosettantaotto/00",
             QStringLiteral("12.345.678: scrivere 12345678 per "
                            "dodicimilionitrecentoquarantacinquemilaseicentosettantaotto euro"));
        riga("12.345.678,00", "12.345.678,00", true, "12345678,00",
             "dodicimilionitrecentoquarantacinquemilaseicentosettantaotto/00");
        // Every other reading as before.
        riga("decimali", "1234,5", true, "", "milleduecentotrentaquattro/50");
        riga("punto decimale", "12.50", true, "", "dodici/50");
        riga("quarta cifra dopo il punto", "1.2345", false, "", "uno/23");
        riga("gruppo di quattro cifre", "1234.567", false, "", "milleduecentotrentaquattro/56");
        riga("gruppo di due cifre", "1.23,50", false, "", "uno/23");
        riga("tre decimali dopo le migliaia", "1.234,505", false, "1234,505",
             "milleduecentotrentaquattro/50");
        riga("due virgole", "12,5,", false, "", "dodici/5,");
        riga("punto dopo la virgola", "1,234.5", false, "", "uno/23");
    }
    void migliaia() {
        QFETCH(QString, casella);
        QFETCH(bool, tenuto);
        QFETCH(QString, senzaPunti);
        QFETCH(QString, lettere);
        QFETCH(QString, chiusura);
        QCOMPARE(motivoImportoInCorso(casella).isEmpty(), tenuto);
        QCOMPARE(senzaPuntiMigliaia(casella).value_or(QString()), senzaPunti);
        QCOMPARE(convertiImporto(importoPerLeParole(casella)).testo, lettere);
        if (tenuto)
            QCOMPARE(motivoChiusuraImporto(casella), chiusura);
        // What the comma turns the text into reads as it always did.
        if (!senzaPunti.isEmpty())
            QCOMPARE(importoPerLeParole(senzaPunti), senzaPunti);
    }

    // Pasted, dropped or composed text is taken whole or refused whole, with the reason.
    void inseritoInteroONiente_data() {
        QTest::addColumn<int>("filtro");
        QTest::addColumn<QString>("prima");
        QTest::addColumn<QString>("inserito");
        QTest::addColumn<int>("massimo");
        QTest::addColumn<QString>("tenuto"); // empty: refused
        QTest::addColumn<QString>("motivo");
        const int importo = int(Filtro::importo);
        const int cifre = int(Filtro::cifre);
        const int testo = int(Filtro::testo);
        auto riga = [](const char* nome, int filtro, const char* prima, const char* inserito,
                       int massimo, const char* tenuto, const QString& motivo = {}) {
            QTest::newRow(nome) << filtro << QString::fromUtf8(prima) << QString::fromUtf8(inserito)
                                << massimo << QString::fromUtf8(tenuto) << motivo;
        };
        riga("migliaia", importo, "", "1.234,50", 0, "1.234,50");
        riga("O per zero", importo, "", "12O,50", 0, "", MOTIVO_CARATTERE_IMPORTO);
        riga("lettera in mezzo", importo, "", "9a9", 0, "", MOTIVO_CARATTERE_IMPORTO);
        riga("euro prima", importo, "", " € 120,50 ", 0, "120,50");
        riga("EUR dopo", importo, "", "120,50 EUR\n", 0, "120,50");
        riga("eur minuscolo", importo, "", "eur 7", 0, "7");
        riga("spazio in mezzo", importo, "", "1 000", 0, "", MOTIVO_CARATTERE_IMPORTO);
        riga("terzo decimale", importo, "12,5", "05", 0, "", MOTIVO_TRE_DECIMALI);
        riga("CAP di sei cifre", cifre, "", "123456", 5, "", motivoTroppoLungo(5));
        riga("CAP di cinque cifre", cifre, "", " 00184 ", 5, "00184");
        riga("CAP con il trattino", cifre, "", "00-184", 5, "",
             motivoCarattere(Filtro::cifre, U'-'));
        riga("conto che va a capo", cifre, "", "12\n34", 12, "",
             motivoCarattere(Filtro::cifre, U'\n'));
        riga("conto oltre il massimo", cifre, "1234567890", "123", 12, "", motivoTroppoLungo(12));
        riga("virgolette", testo, "", "Via \"Roma\"", 24, "", motivoCarattere(Filtro::testo, U'"'));
        riga("righe in spazi", testo, "", "Via\r\nRoma\tuno\n", 24, "Via Roma uno");
        riga("controllo", testo, "", "a\ab", 24, "", motivoCarattere(Filtro::testo, U'\a'));
        riga("fuori da Windows-1252", testo, "", "Łukasz", 24, "", motivoFuoriCodifica(U'Ł'));
        riga("testo al massimo", testo, "Rossi", "Mario", 10, "Mario");
        riga("testo oltre", testo, "Rossi", "Mario!", 10, "", motivoTroppoLungo(10));
    }
    void inseritoInteroONiente() {
        QFETCH(int, filtro);
        QFETCH(QString, prima);
        QFETCH(QString, inserito);
        QFETCH(int, massimo);
        QFETCH(QString, tenuto);
        QFETCH(QString, motivo);
        QString perche;
        QCOMPARE(filtraInserito(Filtro(filtro), prima, inserito, QString(), perche, massimo),
                 tenuto);
        QCOMPARE(perche, motivo);
        QCOMPARE(perche.isEmpty(), !tenuto.isEmpty());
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
