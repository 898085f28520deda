// The real save dialog (DialoghiQt over QFileDialog), driven as a user would: the name typed
// gets the default extension, and the question before replacing a file is about the file that
// will be written.

#include "ui/dialoghiqt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TstDialoghi : public QObject {
    Q_OBJECT

private slots:
    void salvaConEstensione_data() {
        QTest::addColumn<QString>("scritto");       // typed in the dialog's name box
        QTest::addColumn<QString>("estensione");    // asked for by the command
        QTest::addColumn<QStringList>("esistenti"); // files already in the folder
        QTest::addColumn<QList<bool>>("risposte");  // to the question, in order
        QTest::addColumn<QString>("atteso");        // the name returned; empty: cancelled
        QTest::addColumn<int>("dialoghi");          // how many times the file dialog showed
        QTest::addColumn<QString>("domanda");       // the file the question names, if asked
        const QStringList nessuno;
        const QStringList esiste{QStringLiteral("socio1.trv")};
        QTest::newRow("senza estensione")
            << "socio1"
            << "trv" << nessuno << QList<bool>{} << "socio1.trv" << 1 << "";
        QTest::newRow("con l'estensione")
            << "socio1.trv"
            << "trv" << nessuno << QList<bool>{} << "socio1.trv" << 1 << "";
        QTest::newRow("con un'altra estensione")
            << "socio1.txt"
            << "trv" << nessuno << QList<bool>{} << "socio1.txt" << 1 << "";
        QTest::newRow("nessuna estensione chiesta")
            << "socio1"
            << "" << nessuno << QList<bool>{} << "socio1" << 1 << "";
        QTest::newRow("csv") << "esecutori"
                             << "csv" << nessuno << QList<bool>{} << "esecutori.csv" << 1 << "";
        QTest::newRow("esiste con l'estensione, sostituito")
            << "socio1"
            << "trv" << esiste << QList<bool>{true} << "socio1.trv" << 1 << "socio1.trv";
        QTest::newRow("esiste con l'estensione, no e poi annulla")
            << "socio1"
            << "trv" << esiste << QList<bool>{false} << "" << 2 << "socio1.trv";
        QTest::newRow("esiste, scritto per intero, sostituito")
            << "socio1.trv"
            << "trv" << esiste << QList<bool>{true} << "socio1.trv" << 1 << "socio1.trv";
        QTest::newRow("esiste senza l'estensione: è un altro file")
            << "socio1"
            << "trv" << QStringList{"socio1"} << QList<bool>{} << "socio1.trv" << 1 << "";
    }
    void salvaConEstensione() {
        QFETCH(QString, scritto);
        QFETCH(QString, estensione);
        QFETCH(QStringList, esistenti);
        QFETCH(QList<bool>, risposte);
        QFETCH(QString, atteso);
        QFETCH(int, dialoghi);
        QFETCH(QString, domanda);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString& nome : esistenti) {
            QFile f(dir.filePath(nome));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }

        // The user: types the name in the first file dialog and presses Save, answers the
        // question from the script, and cancels any later file dialog.
        int mostrati = 0;
        QStringList domande;
        QTimer utente;
        QObject::connect(&utente, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* d = qobject_cast<QFileDialog*>(w)) {
                ++mostrati;
                // The title the desktop's chooser shows too.
                QCOMPARE(d->windowTitle(), QStringLiteral("Salva bollettino con nome"));
                if (mostrati > 1) {
                    d->reject();
                    return;
                }
                auto* nome = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(nome);
                nome->setText(scritto);
                static_cast<QDialog*>(d)->accept(); // Save, as the button does
            } else if (auto* m = qobject_cast<QMessageBox*>(w)) {
                domande << m->windowTitle() + u'|' + m->text();
                const bool si = !risposte.isEmpty() && risposte.takeFirst();
                m->button(si ? QMessageBox::Yes : QMessageBox::No)->click();
            }
        });
        utente.start(20);
        DialoghiQt reali;
        const QString scelto = reali.nomeFileSalva(
            QStringLiteral("Salva bollettino con nome"),
            QStringLiteral("File per Tarvessi (*.trv);;Tutti i file (*)"), dir.path(), estensione);
        utente.stop();

        QCOMPARE(scelto, atteso.isEmpty() ? QString() : dir.filePath(atteso));
        QCOMPARE(mostrati, dialoghi);
        QCOMPARE(domande, domanda.isEmpty()
                              ? QStringList{}
                              : QStringList{QStringLiteral("Conferma di sostituzione|Il file "
                                                           "\"%1\" esiste già.\nSostituirlo?")
                                                .arg(domanda)});
    }
};

QTEST_MAIN(TstDialoghi)
#include "tst_dialoghi.moc"
