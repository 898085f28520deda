/*
 * Checks the shipped municipality list through the table the program fills from it. The list is
 * loaded once, before the tests, into the shared tabComuni, which they only read. One test ties
 * the file's size to the number of filled rows; the other pins known rows to their positions.
 */
#include "storage/comuni.h"
#include "storage/percorsi.h"

#include <QFileInfo>
#include <QtTest>

// The municipality list we ship, read the way start-up reads it.
class TstLista : public QObject {
    Q_OBJECT

private slots:
    // A failed check here makes QtTest skip the tests, so none runs on an unloaded table.
    void initTestCase() {
        impostaPercorsoDati(QStringLiteral(TARVESSI_DATA_DIR));
        QVERIFY(caricaComuni().ok);
    }

    void dimensione() {
        const QFileInfo lista(percorsoFile(NOME_LISTA));
        // A remainder would mean a cut or misaligned file, and the division below would hide it.
        QCOMPARE(lista.size() % LUNGHEZZA_COMUNE, 0);
        const int record = int(lista.size() / LUNGHEZZA_COMUNE);
        QVERIFY(record <= NUM_COMUNI);
        QCOMPARE(record, 8152);
        // Every record the file holds is a real row; the rest of the table is blank.
        for (int n = 0; n < record; ++n)
            QVERIFY2(!tabComuni[n].comune.trimmed().isEmpty(), qPrintable(QString::number(n + 1)));
        // Records fill indexes 0 to 8151, so index 8152 must be blank: an empty string, not
        // padding spaces.
        QCOMPARE(tabComuni[record].comune, QString());
        QCOMPARE(tabComuni[NUM_COMUNI - 1].provincia, QString());
    }

    // Adding or removing a record shifts the rows after it and fails here.
    void righeNote_data() {
        QTest::addColumn<int>("riga");
        QTest::addColumn<QString>("comune");
        QTest::addColumn<QString>("provincia");
        QTest::addColumn<QString>("cap");
        QTest::newRow("Bardonecchia") << 21 << "Bardonecchia"
                                      << "TO"
                                      << "10052";
        QTest::newRow("Milano") << 1776 << "Milano"
                                << "MI"
                                << "20100";
        QTest::newRow("Forlì") << 3940 << "Forlì"
                               << "FC"
                               << "47100";
        QTest::newRow("Roma") << 4731 << "Roma"
                              << "RM"
                              << "00100";
        QTest::newRow("Napoli") << 5116 << "Napoli"
                                << "NA"
                                << "80100";
        // The cap is compared untrimmed: five spaces, not an empty string.
        QTest::newRow("Svizzera") << 7947 << "Svizzera"
                                  << "EE"
                                  << "     ";
    }
    void righeNote() {
        QFETCH(int, riga);
        QFETCH(QString, comune);
        QFETCH(QString, provincia);
        QFETCH(QString, cap);
        // Rows count from 1: Milano, row 1776, is at index 1775.
        const RecComune& r = tabComuni[riga - 1];
        QCOMPARE(r.comune, comune.leftJustified(30)); // full width, trailing spaces kept
        QCOMPARE(r.provincia, provincia);
        QCOMPARE(r.cap, cap);
    }
};

QTEST_GUILESS_MAIN(TstLista)
#include "tst_lista.moc"
