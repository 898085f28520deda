// Importing and exporting the lists as the user meets them: the "Modifica" menu commands, the
// window that shows an import before it is written, and what the lists show afterwards.

#include "app/frmmdi.h"
#include "archives/elencocsv_ui.h"
#include "cartelladati.h"
#include "dialoghiprova.h"
#include "finestraprova.h"
#include "recordarchivi.h"
#include "slip/frminf.h"
#include "storage/contatori.h"
#include "storage/percorsi.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <cerrno>
#include <memory>

using namespace recordarchivi;

namespace {

// Reads column 0 of the model in row order, so comparing the result checks the sorting of a list
// as well as its contents. The view must already have a model, since it is dereferenced unchecked.
QStringList testi(const QListView* l) {
    QStringList t;
    for (int i = 0; i < l->model()->rowCount(); ++i)
        t << l->model()->index(i, 0).data().toString();
    return t;
}
// A QListWidget is also a QListView; overload resolution picks this exact match for it, which
// reads the items directly.
QStringList testi(const QListWidget* l) {
    QStringList t;
    for (int i = 0; i < l->count(); ++i)
        t << l->item(i)->text();
    return t;
}

using M = DialoghiProva::Messaggio;
// Builds the expected message from its text alone, with kind and title fixed, so that comparing
// whole messages also checks those two.
M avviso(const QString& testo) {
    return {QStringLiteral("avviso"), QStringLiteral("ATTENZIONE"), testo};
}

// The running program with scripted dialogs: a test queues its answers in d, drives w, then reads
// from d what was shown. Archives and counters must be on disk before one is constructed, because
// the constructor starts the program.
struct Programma {
    // Must stay declared before w, which is constructed with a reference to it; members are
    // destroyed in reverse order, so d also outlives the window.
    DialoghiProva d;
    FrmMDI w{d};
    FrmINF* inf = nullptr;
    Programma() {
        w.avvia();
        // Fetched only after avvia(), and null until then.
        inf = frmINF(w);
        w.show();
    }
};

} // namespace

// Every test works on real files in a data folder of its own and compares whole archives byte by
// byte, so a record written in the wrong place or left over at the end is noticed.
class TstElencoCsvUi : public QObject {
    Q_OBJECT
    std::unique_ptr<CartellaDati> m_dir;

    QString file(const QString& nome) const { return m_dir->filePath(nome); }

private slots:
    // Runs before each test function and again before each data row, so no row sees the files of
    // another. If the check fails, QtTest skips the test body.
    void init() {
        m_dir = std::make_unique<CartellaDati>();
        QVERIFY(m_dir->valida());
    }

    // One command per list in each of the two submenus (tst_avvio checks the whole menu).
    void menu() {
        Programma p;
        QCOMPARE(menuDi(p.w, "mnumimporta")->title(), QStringLiteral("Importa elenco da file"));
        QCOMPARE(menuDi(p.w, "mnumesporta")->title(), QStringLiteral("Esporta elenco su file"));
        for (QMenu* m : {menuDi(p.w, "mnumimporta"), menuDi(p.w, "mnumesporta")}) {
            QStringList voci;
            for (QAction* a : m->actions())
                voci << a->text();
            // Comparing the whole list fixes the order of the entries too, and fails on an extra
            // one.
            QCOMPARE(voci, (QStringList{"Elenco di chi esegue…", "Elenco intestati…",
                                        "Elenco causali…"}));
        }
    }

    // The whole road through the real window: the menu command, the file, the window with its
    // counts, "Importa", and the list shown again in alphabetical order.
    void importaDalMenu() {
        scrivi(file("archesecutori"), esec("Rossi", "Mario", "Via Roma 1", "00100", "Roma"));
        // The counters must agree with the archive: one record in archesecutori, so the first
        // counter is 1. The third one belongs to the causali, as the tests further down use it.
        scrivi(file("impost"), impost(1, 0, 0));
        const QString soci = file("soci.csv");
        // Four rows, one for each fate: Zanetti and Abate are new, Rossi Mario is already in the
        // archive with another address, and the row with only Anna lacks the surname and is
        // discarded. That gives the 2, 1 and 1 of the summary. The column Quota matches no field
        // of the record.
        scrivi(soci, "Cognome;Nome;Via;CAP;Località;Quota\r\n"
                     "Zanetti;Luca;Via Po 3;10124;Torino;20\r\n"
                     "Rossi;Mario;Via Nuova 2;00100;Roma;20\r\n"
                     ";Anna;;;;\r\n"
                     "Abate;Ugo;;;;\r\n");
        Programma p;
        p.d.fileDaAprire << soci;
        QString riepilogo;
        bool sostituisciAttivo = false;
        // Queued before the command is triggered, because trigger() does not return while the
        // modal window is open: the lambda runs inside that window's own event loop. It copies
        // what it needs into locals, to be checked after the window is gone.
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<FinestraImportazione*>(QApplication::activeModalWidget());
            QVERIFY(f);
            riepilogo = f->findChild<QLabel*>("riepilogo")->text();
            auto* sostituisci = f->findChild<QRadioButton*>("sostituisci");
            sostituisciAttivo = sostituisci->isEnabled();
            // Without this choice Rossi would keep the old address, as "mantieni" is the initial
            // one.
            sostituisci->setChecked(true);
            QTest::mouseClick(f->findChild<QPushButton*>("importa"), Qt::LeftButton);
        });
        azioneMenu(p.w, "mnumimpesec")->trigger();
        QCOMPARE(riepilogo, QStringLiteral("Voci nuove da aggiungere all'elenco di chi esegue: 2\n"
                                           "Voci già presenti nell'elenco: 1\n"
                                           "Righe scartate: 1"));
        QVERIFY(sostituisciAttivo);
        QVERIFY(p.d.messaggi.isEmpty());
        // Three entries are written: the 2 new ones plus the 1 replaced. The discarded row is not
        // counted here.
        QCOMPARE(etcStato(p.w)->text(),
                 QStringLiteral("Importate 3 voci nell'elenco di chi esegue: 2 nuove, 1 "
                                "sostituita."));
        // The list is sorted, while the archive compared below is not: there Rossi is replaced in
        // its own place and the new records follow in the order of the file, Zanetti before Abate.
        QCOMPARE(testi(controllo<QListView>(*p.inf, "lstElenco")),
                 (QStringList{"Abate   Ugo", "Rossi   Mario", "Zanetti   Luca"}));
        QCOMPARE(leggi(file("archesecutori")),
                 esec("Rossi", "Mario", "Via Nuova 2", "00100", "Roma") +
                     esec("Zanetti", "Luca", "Via Po 3", "10124", "Torino") + esec("Abate", "Ugo"));
        QCOMPARE(leggi(file("impost")), impost(3, 0, 0));
    }

    // Annulla, a refused file, the limit and a failing write: each leaves archive, "impost" and
    // list as they were, and all but the first say so.
    void nienteCambia_data() {
        // The column "anteprima" says whether the import gets as far as asking for a choice: a bad
        // header or too many entries stop it earlier, a failing write only shows up afterwards.
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<bool>("guasto");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<bool>("anteprima");
        QTest::newRow("annullato nell'anteprima")
            << QByteArray("causale1\nGas\n") << false << QStringList{} << true;
        QTest::newRow("file senza intestazione")
            << QByteArray("Gas;2024\n") << false
            << QStringList{"L'elenco non è stato importato.\n\nNell'intestazione del file "
                           "manca la colonna \"causale1\". Una delle prime righe deve dare i "
                           "nomi delle colonne: causale1, causale2."}
            << false;
        // Acqua is already in the archive, so three of the four names are new, but with 32766
        // entries out of 32767 only one more fits. The whole import is refused, rather than cut
        // short.
        QTest::newRow("oltre il limite")
            << QByteArray("causale1\nAcqua\nGas\nLuce\nTelefono\n") << false
            << QStringList{"Il file contiene più di 1 voci nuove, ma l'elenco causali ne contiene "
                           "già 32766 e può contenerne al massimo 32767: ne entrano ancora 1. "
                           "L'elenco non è stato importato."}
            << false;
        QTest::newRow("scrittura guasta")
            << QByteArray("causale1\nGas\n") << true
            << QStringList{"L'elenco non è stato importato: non è stato possibile scrivere "
                           "l'archivio o il file dei contatori. L'archivio e l'elenco sono "
                           "rimasti com'erano.\n\nImpossibile rinominare \"%1/canc\" in "
                           "\"%1/archcausali\": errore di lettura o scrittura sul disco"}
            << true;
    }
    void nienteCambia() {
        QFETCH(QByteArray, csv);
        QFETCH(bool, guasto);
        QFETCH(QStringList, messaggi);
        QFETCH(bool, anteprima);
        const bool pieno = QByteArray(QTest::currentDataTag()).startsWith("oltre");
        // The data function runs before init(), when the folder of the row does not exist yet; its
        // path can only be put into the expected text here.
        messaggi.replaceInStrings(QStringLiteral("%1"), m_dir->path());
        // One below the maximum for the full list, otherwise a single record; with n = 1 the
        // repeated(n - 1) below adds nothing.
        const qint16 n = pieno ? MAX_VOCI - 1 : 1;
        // A full list is as long on disk as its counter says: blank records after the first.
        const QByteArray archivio = caus("Acqua", "2024") + caus({}).repeated(n - 1);
        scrivi(file("archcausali"), archivio);
        scrivi(file("impost"), impost(0, 0, n));
        scrivi(file("elenco.csv"), csv);
        Programma p;
        // Taken after startup and before the import, to be compared with the list at the end.
        const QStringList prima = testi(controllo<QListView>(*p.inf, "lstElenco3"));
        p.d.fileDaAprire << file("elenco.csv");
        // Armed once the program has started, so that nothing done at startup can use up the
        // fault. The first rename then fails with EIO, which is the one the expected message
        // names: canc onto archcausali.
        if (guasto)
            iniettaGuasto(OperazioneDisco::rinomina, 1, EIO);
        bool mostrata = false;
        // The callback stands in for the window, so no modal loop is needed. For the failing write
        // it must accept the import, or the disk would never be reached.
        importaElenco(*p.inf, p.d, Archivio::causali, [&](const PianoImportazione&) {
            mostrata = true;
            return guasto ? SceltaImportazione::mantieni : SceltaImportazione::annulla;
        });
        QCOMPARE(mostrata, anteprima);
        QCOMPARE(p.d.testi(), messaggi);
        // The texts were compared above; this checks the kind and the title of each message.
        for (const M& m : p.d.messaggi)
            QCOMPARE(m, avviso(m.testo));
        QCOMPARE(leggi(file("archcausali")), archivio);
        QCOMPARE(leggi(file("impost")), impost(0, 0, n));
        // The counter in memory has to stay in step with the one on disk, also after a failed
        // write.
        QCOMPARE(nCausali, n);
        QCOMPARE(testi(controllo<QListView>(*p.inf, "lstElenco3")), prima);
        // Leaving out the first letter matches both "Importate" and "importato".
        QVERIFY(!etcStato(p.w)->text().contains(QStringLiteral("mport")));
    }

    // What the window shows before anything is written.
    void finestra() {
        scrivi(file("archintestati"), inte("1", "ACI"));
        // Set by hand, since no Programma is started here to load the counters from disk.
        nIntestati = 1;
        PianoImportazione piano;
        QVERIFY(preparaImportazione(Archivio::intestati,
                                    "intestato1;conto;note\nÀncora srl;123\nACI;9\n;5\n"
                                    "Δέλτα srl;7\n",
                                    piano));
        FinestraImportazione f(piano);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.windowTitle(), QStringLiteral("Importa elenco intestati"));
        auto* t = f.findChild<QTableWidget*>("anteprima");
        QCOMPARE(t->rowCount(), 2);
        // Column 0 holds the line number in the file; the account comes before the name, the
        // reverse of their order in the CSV.
        QCOMPARE(t->item(0, 0)->text(), QStringLiteral("2"));
        QCOMPARE(t->item(0, 1)->text(), QStringLiteral("123"));
        QCOMPARE(t->item(0, 2)->text(), QStringLiteral("Àncora srl"));
        QCOMPARE(t->item(1, 4)->text(), QStringLiteral("già in elenco"));
        QCOMPARE(f.findChild<QLabel*>("colonneIgnorate")->text(),
                 QStringLiteral("Colonne del file non usate: note"));
        QCOMPARE(testi(f.findChild<QListWidget*>("scartate")),
                 (QStringList{"Riga 4: manca la prima riga dell'intestatario (intestato1)",
                              "Riga 5: intestato1: «Δέλτα srl» contiene «Δ», un carattere che i "
                              "file di Tarvessi non possono contenere"}));
        QVERIFY(f.findChild<QRadioButton*>("mantieni")->isChecked());
        // Optional: saves a picture of the window into the folder named by the variable, and
        // checks nothing.
        if (qEnvironmentVariableIsSet("TARVESSI_SCHERMATE"))
            f.grab().save(qEnvironmentVariable("TARVESSI_SCHERMATE") + "/importa.png");
        QTest::mouseClick(f.findChild<QPushButton*>("annulla"), Qt::LeftButton);
        QCOMPARE(f.scelta(), SceltaImportazione::annulla);
    }

    // A file of many bad rows: the window lists the first ones and counts the rest, instead
    // of one list item per row.
    void moltissimeRigheScartate() {
        // Each cap has the letter O in place of a zero, so all 5000 rows are discarded;
        // preparaImportazione still succeeds, as the header is good.
        QByteArray csv = "cognome;cap\n";
        for (int i = 0; i < 5000; ++i)
            csv += "Rossi" + QByteArray::number(i) + ";8O134\n";
        PianoImportazione piano;
        QVERIFY(preparaImportazione(Archivio::esecutori, csv, piano));
        QCOMPARE(piano.righeScartate, 5000);
        FinestraImportazione f(piano);
        const QStringList righe = testi(f.findChild<QListWidget*>("scartate"));
        // The extra item is the closing line with the remainder: 5000 rows less the 100 listed
        // gives the 4900 below.
        QCOMPARE(righe.size(), RIGHE_SCARTATE_ELENCATE + 1);
        QCOMPARE(righe.first(), QStringLiteral("Riga 2: cap: «8O134» contiene «O», ma vi vanno "
                                               "solo cifre"));
        QCOMPARE(righe.last(), QStringLiteral("… e altre 4900 righe scartate."));
        // With no valid row there is nothing to import.
        QVERIFY(!f.findChild<QPushButton*>("importa")->isEnabled());
    }

    // The two queued answers serve the two exports in turn: first a proper file name, then the
    // folder itself, which makes the write fail.
    void esporta() {
        scrivi(file("archcausali"), caus("Quota 2025", "socio; ordinario"));
        scrivi(file("impost"), impost(0, 0, 1));
        Programma p;
        p.d.fileDaSalvare << file("causali.csv") << m_dir->path();
        azioneMenu(p.w, "mnumespcaus")->trigger();
        // The file starts with the UTF-8 byte order mark and ends its lines with CRLF; the second
        // field is quoted because it contains the separator.
        QCOMPARE(leggi(file("causali.csv")), QByteArray("\xEF\xBB\xBF"
                                                        "causale1;causale2\r\n"
                                                        "Quota 2025;\"socio; ordinario\"\r\n"));
        QVERIFY(p.d.messaggi.isEmpty());
        azioneMenu(p.w, "mnumespcaus")->trigger(); // a folder cannot be written as a file
        // No message was there after the first export, so this one comes from the second.
        QCOMPARE(p.d.messaggi.size(), 1);
        QVERIFY(
            p.d.messaggi[0].testo.startsWith(QStringLiteral("L'elenco non è stato esportato.")));
        QCOMPARE(p.d.messaggi[0].titolo, QStringLiteral("ATTENZIONE"));
    }

    // The export proposes a name for each list, outside the data folder, and a name typed
    // without an extension gets ".csv".
    void esportaPropone() {
        Programma p;
        // No answer is queued in fileDaSalvare, so each dialog counts as cancelled, yet the
        // proposed name and extension are still recorded.
        for (QAction* a : {azioneMenu(p.w, "mnumespesec"), azioneMenu(p.w, "mnumespint"),
                           azioneMenu(p.w, "mnumespcaus")})
            a->trigger(); // cancelled
        QStringList nomi;
        for (const QString& proposto : p.d.nomiProposti) {
            nomi << QFileInfo(proposto).fileName();
            QVERIFY(QFileInfo(proposto).isAbsolute());
            QVERIFY2(QFileInfo(proposto).absolutePath() != QDir(percorsoDati()).absolutePath(),
                     qPrintable(proposto));
        }
        QCOMPARE(nomi, (QStringList{"esecutori.csv", "intestati.csv", "causali.csv"}));
        QCOMPARE(p.d.estensioni, QStringList(3, QStringLiteral("csv")));
    }
};

// Supplies a main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TstElencoCsvUi)
#include "tst_elencocsv_ui.moc"
