// The command line: what each form of it asks for, the texts it answers with on the terminal,
// and where a relative slip file is looked for.

#include "app/rigacomando.h"
#include "app/traduzioni.h"

#include <QDir>
#include <QtTest>

// Qt Test runs every private slot as a test, except that initTestCase runs first and leggi_data
// only supplies the rows for leggi, paired with it by the _data suffix.
class TstRigaComando : public QObject {
    Q_OBJECT
private slots:
    // The rows expect Italian texts, so the translations must be in place before any of them runs;
    // a failure here stops the remaining tests from running at all.
    void initTestCase() { QVERIFY(installaTraduzioni(*qApp)); }

    // Values are streamed into a row in the order the columns are declared, and their types must
    // match, which is why empty entries are spelled out as QStringList{} or QString().
    void leggi_data() {
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<bool>("esci");
        QTest::addColumn<int>("codice");
        QTest::addColumn<QStringList>("nelTesto"); // each must be in the text
        QTest::addColumn<QString>("file");

        const QStringList aiuto = {QStringLiteral("Utilizzo: "),
                                   QStringLiteral("[file]"),
                                   QStringLiteral("Opzioni:"),
                                   QStringLiteral("--version"),
                                   QStringLiteral("Mostra questo aiuto ed esce."),
                                   QStringLiteral("Carica bollettino")};
        // The macro is joined to its neighbours as adjacent literals, so it must expand to a
        // string literal.
        const QString versione = QStringLiteral("Tarvessi " TARVESSI_VERSIONE "\n");
        QTest::newRow("nulla") << QStringList{} << false << 0 << QStringList{} << QString();
        QTest::newRow("--help") << QStringList{"--help"} << true << 0 << aiuto << QString();
        // Help wins over a file given before it: the file result must stay empty.
        QTest::newRow("-h con un file")
            << QStringList{"a.trv", "-h"} << true << 0 << aiuto << QString();
        QTest::newRow("--version")
            << QStringList{"--version"} << true << 0 << QStringList{versione} << QString();
        QTest::newRow("-v") << QStringList{"-v"} << true << 0 << QStringList{versione} << QString();
        QTest::newRow("assoluto") << QStringList{"/srv/soci/rossi.trv"} << false << 0
                                  << QStringList{} << QStringLiteral("/srv/soci/rossi.trv");
        QTest::newRow("relativo") << QStringList{"rossi.trv"} << false << 0 << QStringList{}
                                  << QStringLiteral("/home/anna/Documenti/rossi.trv");
        // Starting from /home/anna/Documenti, ".." drops Documenti and "." vanishes, leaving
        // /home/anna/soci/rossi.trv; the result must be a cleaned path, not a plain join.
        QTest::newRow("relativo risalendo")
            << QStringList{"../soci/./rossi.trv"} << false << 0 << QStringList{}
            << QStringLiteral("/home/anna/soci/rossi.trv");
        QTest::newRow("spazi e accenti")
            << QStringList{"quota società 2027.trv"} << false << 0 << QStringList{}
            << QStringLiteral("/home/anna/Documenti/quota società "
                              "2027.trv");
        // After "--" nothing is read as an option, so the leading dash stays part of the file
        // name.
        QTest::newRow("un file che comincia con -")
            << QStringList{"--", "-rossi.trv"} << false << 0 << QStringList{}
            << QStringLiteral("/home/anna/Documenti/-rossi.trv");
        QTest::newRow("opzione sconosciuta")
            << QStringList{"--stampa", "a.trv"} << true << 1
            << QStringList{QStringLiteral("tarvessi: Opzione sconosciuta 'stampa'."),
                           QStringLiteral("tarvessi --help")}
            << QString();
        // Qt's own options are not taken: the program reads none of them.
        QTest::newRow("opzione di Qt")
            << QStringList{"-platform", "offscreen"} << true << 1
            << QStringList{QStringLiteral("Opzione sconosciuta 'platform'.")} << QString();
        // The 2 in the message is the number of files given.
        QTest::newRow("due file") << QStringList{"a.trv", "b.trv"} << true << 1
                                  << QStringList{QStringLiteral(
                                         "tarvessi: un solo bollettino alla volta, non 2.")}
                                  << QString();
    }
    void leggi() {
        QFETCH(QStringList, argomenti);
        QFETCH(bool, esci);
        QFETCH(int, codice);
        QFETCH(QStringList, nelTesto);
        QFETCH(QString, file);
        // The program name goes first, as in a real argument list, and the fixed folder keeps the
        // results independent of where the test runs.
        const RigaComando r = leggiRigaComando(QStringList{QStringLiteral("tarvessi")} + argomenti,
                                               QStringLiteral("/home/anna/Documenti"));
        QCOMPARE(r.esci, esci);
        QCOMPARE(r.codiceUscita, codice);
        QCOMPARE(r.file, file);
        // A run that goes on must have nothing to print; the loop below checks nothing for such
        // rows, as their nelTesto is empty.
        if (!esci)
            QCOMPARE(r.testo, QString());
        for (const QString& parte : nelTesto)
            QVERIFY2(r.testo.contains(parte), qPrintable(r.testo));
        // The final newline keeps the shell prompt off the last line of the answer.
        if (esci)
            QVERIFY2(r.testo.endsWith(u'\n'), qPrintable(r.testo));
    }

    // The launcher's folder comes through the environment once, and goes no further.
    void cartellaDellUtente() {
        qputenv("TARVESSI_CARTELLA_AVVIO", "/home/anna/Scrivania");
        QCOMPARE(cartellaPartenza(), QStringLiteral("/home/anna/Scrivania"));
        QVERIFY(!qEnvironmentVariableIsSet("TARVESSI_CARTELLA_AVVIO"));
        // With the variable gone, the second call falls back to the current directory.
        QCOMPARE(cartellaPartenza(), QDir::currentPath());
    }
};

// Creates the application object that qApp refers to in initTestCase, then runs the tests.
QTEST_MAIN(TstRigaComando)
#include "tst_rigacomando.moc"
