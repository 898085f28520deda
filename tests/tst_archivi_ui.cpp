// The archives as the user meets them: the three lists, the save buttons and the "Modifica"
// menu commands, with the program's messages answered through the scripted dialogs.

#include "app/frmmdi.h"
#include "archives/archivi_ui.h"
#include "archives/archivio.h"
#include "cartelladati.h"
#include "dialoghiprova.h"
#include "finestraprova.h"
#include "moduloprova.h"
#include "recordarchivi.h"
#include "slip/frminf.h"
#include "storage/contatori.h"
#include "storage/percorsi.h"
#include "ui/dialoghiqt.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

using namespace recordarchivi;

// Reads the display text of column 0 straight from the model, so rows scrolled out of sight count
// too. A placeholder is an ordinary row here: an empty archive gives a list of one text, while a
// list with no rows gives an empty QStringList. Several tests rely on that difference.
QStringList testi(const QListView* l) {
    QStringList t;
    for (int i = 0; i < l->model()->rowCount(); ++i)
        t << l->model()->index(i, 0).data().toString();
    return t;
}

// Payers and account holders share this placeholder; the reasons have their own, with the feminine
// form. They are written out here instead of taken from descrizione(), so the start-up tests check
// the wording itself.
const QString NESSUN_SOGGETTO = QStringLiteral("Nessun soggetto in elenco.");
const QString NESSUNA_CAUSALE = QStringLiteral("Nessuna causale in elenco.");
const QString ATTENZIONE = QStringLiteral("ATTENZIONE");
const QString CONFERMA_SOSTITUZIONE = QStringLiteral("Conferma di sostituzione");
const QString CONFERMA_CANCELLAZIONE = QStringLiteral("Conferma di cancellazione");

using M = DialoghiProva::Messaggio;
// Builds the expected record of a warning box. The text comes first among the parameters so that
// the title can default, but the aggregate is filled in the order kind, title, text; swapping the
// last two would still compile, since both are strings.
M avviso(const QString& testo, const QString& titolo = ATTENZIONE) {
    return {QStringLiteral("avviso"), titolo, testo};
}
// Expected record of a yes/no question. The title has no default because two are in use, one for
// replacing and one for deleting.
M domanda(const QString& testo, const QString& titolo) {
    return {QStringLiteral("domanda"), titolo, testo};
}

// The slip form started in a data directory prepared by the test; the "Modifica" commands are
// run as the menu runs them. With `finestra` the whole main window, whose menu runs them.
struct Programma {
    // Declared before the two forms, which are handed a reference to it: members are built in this
    // order and destroyed in reverse, so the dialogs outlive the forms.
    DialoghiProva d;
    // Just one of modulo and w is set, depending on the constructor's argument; comando() and
    // finestra() choose their path by testing w.
    std::unique_ptr<ModuloProva> modulo;
    std::unique_ptr<FrmMDI> w;
    // Not owned: it points into modulo or into the main window, and is valid as long as this
    // object lives.
    FrmINF* inf = nullptr;

    // With the main window, avvia() has to run before frmINF() is asked for the slip form. The
    // size is set before show(), so the window is laid out at 1200 x 900 from the start.
    explicit Programma(bool finestra = false) {
        if (finestra) {
            w = std::make_unique<FrmMDI>(d);
            w->avvia();
            inf = frmINF(*w);
            w->resize(1200, 900);
            w->show();
        } else {
            modulo = std::make_unique<ModuloProva>(d);
            inf = &modulo->inf;
        }
    }
    // The cast gives both branches of the conditional a common type; FrmMDI* and FrmINF* alone
    // would not convert to each other.
    QWidget* finestra() const { return w ? static_cast<QWidget*>(w.get()) : inf; }
    // A "Modifica" menu command by the name of its item.
    void comando(const QString& nome) {
        // With the main window the command goes through its real QAction, which also proves that
        // the menu item exists and is connected. The name must be that of an existing action,
        // because findChild() returns null for an unknown one.
        if (w) {
            w->findChild<QAction*>(nome)->trigger();
            return;
        }
        // Without a main window there is no menu, so the names are mapped to the functions called
        // directly. The false given to salvaIntestato belongs to the menu's way of saving:
        // confrontiDelBottoneIntestatario expects no comparison boxes from this path, unlike the
        // button's.
        const std::map<QString, std::function<void()>> comandi = {
            {"mnuminsesec", [this] { salvaEsecutore(*inf, d); }},
            {"mnuminsint", [this] { salvaIntestato(*inf, d, false); }},
            {"mnuminscaus", [this] { salvaCausale(*inf, d); }},
            {"mnumesec", [this] { cancellaEsecutore(*inf, d); }},
            {"mnumintest", [this] { cancellaIntestato(*inf, d); }},
            {"mnumcausal", [this] { cancellaCausale(*inf, d); }},
            {"mnumcancesec", [this] { cancellaElenco(*inf, d, Archivio::esecutori); }},
            {"mnumcancintest", [this] { cancellaElenco(*inf, d, Archivio::intestati); }},
            {"mnumcanccaus", [this] { cancellaElenco(*inf, d, Archivio::causali); }}};
        // at() throws on a name missing from the table, so a misspelt command ends the test
        // instead of passing as a command that did nothing.
        comandi.at(nome)();
    }
    // The last branch takes whatever is neither payers nor account holders, so a further Archivio
    // value would silently get the list of reasons.
    QListView* elenco(Archivio a) const {
        return a == Archivio::esecutori   ? controllo<QListView>(*inf, "lstElenco")
               : a == Archivio::intestati ? controllo<QListView>(*inf, "lstElenco2")
                                          : controllo<QListView>(*inf, "lstElenco3");
    }
    // A real mouse click on the row, as the user makes it.
    void clicca(QListView* l, int riga) const {
        // The row is the position on screen, which for the payers is the alphabetical one and not
        // the record number. A failed check in this helper marks the test as failed but returns
        // from the helper alone; the calling test goes on.
        const QModelIndex voce = l->model()->index(riga, 0);
        QVERIFY(voce.isValid());
        // visualRect() is measured in viewport coordinates, so a row scrolled away would lie
        // outside the viewport and the click would miss it. Scrolling has to come first.
        l->scrollTo(voce);
        const QRect r = l->visualRect(voce);
        QVERIFY2(l->viewport()->rect().contains(r.center()), "item not on screen");
        // Item views take their mouse events through the viewport; sent to the list widget itself,
        // the click would not land on the item.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Fields not named keep what they had, so calls add up. After a click has filled the slip, a
    // test that wants a field empty must say so, as salvataggioLasciaLaSelezione does with the
    // first name.
    void compila(std::initializer_list<std::pair<Campo, QString>> campi) const {
        for (const auto& [c, v] : campi)
            inf->impostaCampo(c, v);
    }
};

} // namespace

// The usual course of a test is: write the data files, start the form with avvia(), fill the slip
// or click, queue the answers, run the command, then compare messages, lists, counters and file
// bytes. The counters nEsecutori, nIntestati and nCausali are not members of the form but shared
// by the whole process, so their values mean something only after a start-up in the current test.
class TstArchiviUi : public QObject {
    Q_OBJECT
    std::unique_ptr<CartellaDati> m_dir;

    // Clicks need a window that is really on screen. A failed wait gives just a warning, so that
    // tests which need no mouse can still run where windows are not exposed.
    std::unique_ptr<Programma> avvia(bool finestra = false) {
        auto p = std::make_unique<Programma>(finestra);
        if (!QTest::qWaitForWindowExposed(p->finestra()))
            qWarning("window not exposed");
        return p;
    }

    // Three archives a person might have built up over a few months.
    void archiviTipici() {
        // The payers are deliberately out of alphabetical order, with mixed case, an accent, an
        // apostrophe and two Rossi, one of them without a first name. Sorted, the rows are: 0
        // D'Amico, 1 de Luca, 2 Éboli, 3 Esposito, 4 Rossi, 5 Rossi Mario, 6 Zanetti. Many tests
        // use these row numbers and the counts below as literals, so a change here must be carried
        // through to them.
        scriviFile(NOME_ARCHESECUTORI,
                   esec("Zanetti", "Luca") + esec("de Luca", "Anna") + esec("Éboli", "Carlo") +
                       esec("Rossi", "Mario", "Via Roma 1", "00100", "Roma") +
                       esec("D'Amico", "Ugo") + esec("Rossi", "", "Via Po 3", "10124", "Torino") +
                       esec("Esposito", "Ciro"));
        scriviFile(NOME_ARCHINTESTATI, inte("123456789012", "Comune di Roma", "Servizio tributi") +
                                           inte("000011112222", "ACI", "Automobile Club"));
        scriviFile(NOME_ARCHCAUSALI,
                   caus("Tassa rifiuti", "anno 2024") + caus("Bollo auto", "targa AB123CD"));
        // The counters must agree with the records written above: 7 payers, 2 account holders, 2
        // reasons.
        scriviFile(NOME_IMPOST, impost(7, 2, 2));
    }

private slots:
    // QtTest runs this before each test function and again for each data row, so no row sees the
    // files of the one before. If the check fails, the test function itself is not run.
    void init() {
        m_dir = std::make_unique<CartellaDati>();
        QVERIFY(m_dir->valida());
    }

    // The payer list in Italian alphabetical order, whatever the record order and the case;
    // the other two in record order.
    void elenchiAllAvvio() {
        archiviTipici();
        auto p = avvia();
        // "de Luca" comes after "D'Amico" in spite of its small letter, and É sorts as E, which
        // puts "Éboli" before "Esposito" because b precedes s. The item text is surname, three
        // spaces, first name; without a first name no trailing spaces remain, and that entry
        // precedes its namesake.
        QCOMPARE(testi(controllo<QListView>(*p->inf, "lstElenco")),
                 (QStringList{"D'Amico   Ugo", "de Luca   Anna", "Éboli   Carlo", "Esposito   Ciro",
                              "Rossi", "Rossi   Mario", "Zanetti   Luca"}));
        QCOMPARE(testi(controllo<QListView>(*p->inf, "lstElenco2")),
                 (QStringList{"Comune di Roma", "ACI"}));
        QCOMPARE(testi(controllo<QListView>(*p->inf, "lstElenco3")),
                 (QStringList{"Tassa rifiuti", "Bollo auto"}));
        QVERIFY(p->d.messaggi.isEmpty());
    }

    // The archives hold one record each in all these rows; what varies is "impost".
    void elenchiSecondoIContatori_data() {
        QTest::addColumn<QByteArray>("contatori");
        QTest::addColumn<QStringList>("esecutori");
        QTest::addColumn<QStringList>("intestati");
        QTest::addColumn<QStringList>("causali");
        // Zero is a valid count and is obeyed: the lists show their placeholders although each
        // file holds a record. That is what sets it apart from a missing or negative counter.
        QTest::newRow("all three counters 0: placeholders")
            << impost(0, 0, 0) << QStringList{NESSUN_SOGGETTO} << QStringList{NESSUN_SOGGETTO}
            << QStringList{NESSUNA_CAUSALE};
        // Start-up sets impossible and missing counters to the records the files hold.
        QTest::newRow("no impost: the entries there are")
            << QByteArray() << QStringList{"Rossi"} << QStringList{"ACI"} << QStringList{"Bollo"};
        QTest::newRow("negative counters: the entries there are")
            << impost(-1, -2, -32768) << QStringList{"Rossi"} << QStringList{"ACI"}
            << QStringList{"Bollo"};
        // Here the files are shorter than two of the counters: 2 payers and 3 account holders are
        // announced where there is one record of each. The surplus must not appear as empty rows.
        QTest::newRow("counters past the files: no blank items")
            << impost(2, 3, 1) << QStringList{"Rossi"} << QStringList{"ACI"}
            << QStringList{"Bollo"};
    }
    void elenchiSecondoIContatori() {
        QFETCH(QByteArray, contatori);
        QFETCH(QStringList, esecutori);
        QFETCH(QStringList, intestati);
        QFETCH(QStringList, causali);
        scriviFile(NOME_ARCHESECUTORI, esec("Rossi"));
        scriviFile(NOME_ARCHINTESTATI, inte("1", "ACI"));
        scriviFile(NOME_ARCHCAUSALI, caus("Bollo"));
        // Empty bytes stand for "no impost at all". Writing them would create a file of length
        // zero, which is a different case.
        if (!contatori.isEmpty())
            scriviFile(NOME_IMPOST, contatori);
        auto p = avvia();
        QCOMPARE(testi(controllo<QListView>(*p->inf, "lstElenco")), esecutori);
        QCOMPARE(testi(controllo<QListView>(*p->inf, "lstElenco2")), intestati);
        QCOMPARE(testi(controllo<QListView>(*p->inf, "lstElenco3")), causali);
    }

    // A click fills exactly the fields the archive stores, from the first matching record.
    void selezioneRiempieIlVersamento_data() {
        QTest::addColumn<int>("archivio");
        QTest::addColumn<int>("riga");
        QTest::addColumn<QStringList>("campi"); // "field=value"
        QTest::newRow("payer with first name")
            << int(Archivio::esecutori) << 5
            << QStringList{"cognome=Rossi", "nome=Mario", "indirizzo=Via Roma 1", "cap=00100",
                           "localita=Roma"};
        QTest::newRow("payer without first name")
            << int(Archivio::esecutori) << 4
            << QStringList{"cognome=Rossi", "nome=", "indirizzo=Via Po 3", "cap=10124",
                           "localita=Torino"};
        QTest::newRow("account holder")
            << int(Archivio::intestati) << 1
            << QStringList{"conto=000011112222", "intestato1=ACI", "intestato2=Automobile Club"};
        QTest::newRow("reason") << int(Archivio::causali) << 0
                                << QStringList{"causale1=Tassa rifiuti", "causale2=anno 2024"};
    }
    void selezioneRiempieIlVersamento() {
        QFETCH(int, archivio);
        QFETCH(int, riga);
        QFETCH(QStringList, campi);
        archiviTipici();
        auto p = avvia();
        // The names must stand in the order of the Campo enumerators and be NUM_CAMPI in number,
        // since the loops below use the same index for both.
        const QStringList nomi = {
            "conto",    "importo", "importoLettere", "intestato1", "intestato2", "causale1",
            "causale2", "cognome", "nome",           "indirizzo",  "cap",        "localita"};
        // The focus goes to the list first: an edit box open on the slip would otherwise hand
        // its own text to its field when the click takes the focus away.
        QListView* l = p->elenco(Archivio(archivio));
        l->activateWindow();
        l->setFocus();
        QApplication::processEvents();
        // Each field starts with its own marker, such as "prima importo", so a field wrongly
        // touched, cleared or swapped by the click shows up in the comparison. For the reason row
        // the markers of causale1 and causale2 are replaced by the archive's values and the other
        // ten must survive.
        Versamento atteso;
        for (int i = 0; i < NUM_CAMPI; ++i)
            atteso.valori[i] = QStringLiteral("prima ") + nomi[i];
        for (int i = 0; i < NUM_CAMPI; ++i)
            p->inf->impostaCampo(Campo(i), atteso.valori[i]);
        // The part before the first '=' finds the field, the rest is its value, possibly empty.
        // The name has to be one of those in nomi, because indexOf() gives -1 for anything else
        // and that would be used as an index.
        for (const QString& c : campi)
            atteso.valori[nomi.indexOf(c.section('=', 0, 0))] = c.section('=', 1);

        p->clicca(l, riga);
        // The whole slip is compared, not just the fields listed in the row: this is what proves
        // that the others were left alone.
        QCOMPARE(p->inf->versamento(), atteso);
        QVERIFY(p->d.messaggi.isEmpty());
    }

    // From the keyboard: move to an entry and press Enter.
    void selezioneDaTastiera() {
        archiviTipici();
        auto p = avvia();
        QListView* l = controllo<QListView>(*p->inf, "lstElenco2");
        l->setFocus();
        // Makes the second entry current through the view, in place of the arrow keys; the slip is
        // checked after Enter has been pressed.
        l->setCurrentIndex(l->model()->index(1, 0));
        QTest::keyClick(l, Qt::Key_Return);
        QCOMPARE(p->inf->campo(Campo::intestato1), QStringLiteral("ACI"));
        QCOMPARE(p->inf->campo(Campo::conto), QStringLiteral("000011112222"));
    }

    void selezioneSenzaCorrispondenza_data() {
        QTest::addColumn<QByteArray>("archivio");
        QTest::addColumn<QByteArray>("contatori");
        QTest::newRow("placeholder") << QByteArray() << impost(0, 0, 0);
        // Three spaces are also what separates surname and first name in an item's text. This
        // entry can therefore be read as surname "De" and first name "Santis", a pair that no
        // record holds, and the click must find nothing instead of filling in something wrong.
        QTest::newRow("three spaces inside the surname") << esec("De   Santis") << impost(1, 0, 0);
    }
    void selezioneSenzaCorrispondenza() {
        QFETCH(QByteArray, archivio);
        QFETCH(QByteArray, contatori);
        if (!archivio.isEmpty())
            scriviFile(NOME_ARCHESECUTORI, archivio);
        scriviFile(NOME_IMPOST, contatori);
        auto p = avvia();
        // The slip is given some content first: on an empty slip, a click that wrongly cleared the
        // fields would go unnoticed.
        p->compila({{Campo::cognome, "Bianchi"}, {Campo::importo, "10,00"}});
        const Versamento prima = p->inf->versamento();
        p->clicca(controllo<QListView>(*p->inf, "lstElenco"), 0);
        QCOMPARE(p->inf->versamento(), prima);
    }

    // Saving into an empty archive takes the placeholder away; deleting the only entry brings
    // it back and removes the file. Button and menu command do the same.
    void segnapostoVaEViene_data() {
        QTest::addColumn<int>("archivio");
        QTest::addColumn<bool>("dalBottone");
        QTest::addColumn<QString>("voce");
        QTest::newRow("payer, button") << int(Archivio::esecutori) << true << "Rossi   Mario";
        QTest::newRow("payer, menu") << int(Archivio::esecutori) << false << "Rossi   Mario";
        QTest::newRow("account holder, button") << int(Archivio::intestati) << true << "ACI";
        QTest::newRow("account holder, menu") << int(Archivio::intestati) << false << "ACI";
        QTest::newRow("reason, button") << int(Archivio::causali) << true << "Bollo auto";
        QTest::newRow("reason, menu") << int(Archivio::causali) << false << "Bollo auto";
    }
    void segnapostoVaEViene() {
        QFETCH(int, archivio);
        QFETCH(bool, dalBottone);
        QFETCH(QString, voce);
        const auto a = Archivio(archivio);
        const DescrizioneArchivio& d = descrizione(a);
        auto p = avvia(!dalBottone); // the menu rows check the main window's menu too
        // The required fields of the three archives are filled together, so the same slip serves
        // all rows and each command has to pick its own field.
        p->compila({{Campo::cognome, " Rossi "},
                    {Campo::nome, "Mario"},
                    {Campo::intestato1, "ACI"},
                    {Campo::causale1, "Bollo auto"}});
        QListView* l = p->elenco(a);
        // The directory holds no data file at this point: starting from nothing must also give the
        // placeholder.
        QCOMPARE(testi(l), QStringList{d.segnaposto});

        // The save button and the menu item for each archive. Both routes are followed by the same
        // checks, which is how the test shows that they do the same.
        const std::map<Archivio, std::pair<QPushButton*, QString>> comandi = {
            {Archivio::esecutori, {controllo<QPushButton>(*p->inf, "Command4"), "mnuminsesec"}},
            {Archivio::intestati, {controllo<QPushButton>(*p->inf, "Command5"), "mnuminsint"}},
            {Archivio::causali, {controllo<QPushButton>(*p->inf, "Command6"), "mnuminscaus"}}};
        if (dalBottone)
            QTest::mouseClick(comandi.at(a).first, Qt::LeftButton);
        else
            p->comando(comandi.at(a).second);
        QCOMPARE(testi(l), QStringList{voce});
        QCOMPARE(contatore(d), qint16(1));
        // Counter records are numbered from 1 and take 4 bytes each, so record 1 starts at byte 0
        // and record 3 at (3 - 1) * 4 = 8. The count 1 is stored with its low byte first.
        QCOMPARE(contenuto(NOME_IMPOST).mid((d.recordContatore - 1) * 4, 4),
                 QByteArray::fromHex("01000000"));

        // The answer has to be queued before the command, which asks its question while it runs.
        // The slip still holds the names just saved, and they are the key the deletion looks for.
        p->d.risposte = {true};
        const std::map<Archivio, QString> cancella = {{Archivio::esecutori, "mnumesec"},
                                                      {Archivio::intestati, "mnumintest"},
                                                      {Archivio::causali, "mnumcausal"}};
        p->comando(cancella.at(a));
        QCOMPARE(testi(l), QStringList{d.segnaposto});
        QCOMPARE(contatore(d), qint16(0));
        QVERIFY(!QFile::exists(percorsoFile(d.nomeFile)));
        // One question is the only message of the whole test. This also shows that saving to an
        // empty archive says nothing, even from the account holder's button, which has no record
        // to compare.
        QCOMPARE(p->d.messaggi, QList<M>{domanda(d.domandaCancellazione, CONFERMA_CANCELLAZIONE)});
        QCOMPARE(p->inf->campo(Campo::cognome), QStringLiteral(" Rossi ")); // slip unchanged
    }

    // New payers take their alphabetical place; the other lists grow at the end.
    void nuovaVoceAlSuoPosto() {
        archiviTipici();
        auto p = avvia();
        // One slip feeds the three saves. The first name stays empty, so the new payer's item is
        // "Bianchi" alone; it goes to row 0, although its record is the eighth.
        p->compila({{Campo::cognome, "Bianchi"},
                    {Campo::intestato1, "Agenzia delle Entrate"},
                    {Campo::causale1, "Abbonamento"}});
        p->comando("mnuminsesec");
        p->comando("mnuminsint");
        p->comando("mnuminscaus");
        QCOMPARE(testi(controllo<QListView>(*p->inf, "lstElenco")),
                 (QStringList{"Bianchi", "D'Amico   Ugo", "de Luca   Anna", "Éboli   Carlo",
                              "Esposito   Ciro", "Rossi", "Rossi   Mario", "Zanetti   Luca"}));
        QCOMPARE(testi(controllo<QListView>(*p->inf, "lstElenco2")),
                 (QStringList{"Comune di Roma", "ACI", "Agenzia delle Entrate"}));
        QCOMPARE(testi(controllo<QListView>(*p->inf, "lstElenco3")),
                 (QStringList{"Tassa rifiuti", "Bollo auto", "Abbonamento"}));
        // Each counter has grown by one, from 7, 2, 2: a save must not disturb the counters of the
        // other archives.
        QCOMPARE(contenuto(NOME_IMPOST), impost(8, 3, 3));
        QVERIFY(p->d.messaggi.isEmpty());
    }

    // A save puts the new item in its place without filling the list again: the entry the
    // user has selected stays the selected one.
    void salvataggioLasciaLaSelezione() {
        archiviTipici();
        auto p = avvia();
        QListView* l = controllo<QListView>(*p->inf, "lstElenco");
        p->clicca(l, 5);
        QCOMPARE(l->currentIndex().data().toString(), QStringLiteral("Rossi   Mario"));
        // The click has put "Mario" in the slip, so the first name must be emptied here, or the
        // new entry would be "Bianchi   Mario".
        p->compila({{Campo::cognome, "Bianchi"}, {Campo::nome, ""}});
        p->comando("mnuminsesec");
        QCOMPARE(testi(l).first(), QStringLiteral("Bianchi"));
        // Inserting a row makes the selection move with its item: "Bianchi" takes row 0 and "Rossi
        // Mario" goes from row 5 to row 6. Resetting the model would clear the selection, so these
        // checks fail if a save goes back to refilling the list.
        const QModelIndexList scelte = l->selectionModel()->selectedIndexes();
        QCOMPARE(scelte.size(), 1);
        QCOMPARE(scelte.first().row(), 6);
        QCOMPARE(l->currentIndex().data().toString(), QStringLiteral("Rossi   Mario"));
    }

    // The texts are compared whole, so a change of wording in the program must be repeated here.
    // Saving and deleting have different messages for the same missing field.
    void campoObbligatorioVuoto_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("save payer") << "mnuminsesec"
                                    << "Non è indicato il cognome di chi esegue il bollettino, per "
                                       "cui non è possibile inserirlo nella lista.";
        QTest::newRow("save account holder")
            << "mnuminsint"
            << "Non è indicato nessun intestato, per cui non è possibile inserirlo nella lista. Si "
               "ricorda che deve essere riempita la prima riga dell'intestatario.";
        QTest::newRow("save reason")
            << "mnuminscaus"
            << "Non è indicata nessuna causale, per cui non è possibile inserirla nella lista. Si "
               "ricorda che deve essere riempita la prima riga.";
        QTest::newRow("delete payer")
            << "mnumesec"
            << "Per riconoscere e cancellare un soggetto dall'elenco c'è bisogno del cognome.";
        QTest::newRow("delete account holder")
            << "mnumintest"
            << "Per riconoscere e cancellare un soggetto intestato dall'elenco c'è bisogno di "
               "riempire la prima riga.";
        QTest::newRow("delete reason") << "mnumcausal"
                                       << "Per riconoscere e cancellare una causale dall'elenco "
                                          "c'è bisogno di riempire la prima riga.";
    }
    void campoObbligatorioVuoto() {
        QFETCH(QString, comando);
        QFETCH(QString, messaggio);
        archiviTipici();
        auto p = avvia();
        // Every field but the three required ones is filled.
        p->compila({{Campo::nome, "Mario"}, {Campo::intestato2, "x"}, {Campo::causale2, "y"}});
        p->comando(comando);
        // A single warning and no question: the empty field is noticed before the user is asked to
        // confirm a deletion.
        QCOMPARE(p->d.messaggi, QList<M>{avviso(messaggio)});
        QCOMPARE(contenuto(NOME_IMPOST), impost(7, 2, 2));
    }

    // A line of spaces is not empty: it passes the check and is stored blank.
    void causaleDiSoliSpazi() {
        auto p = avvia();
        p->compila({{Campo::causale1, "   "}, {Campo::causale2, "seconda"}});
        controllo<QPushButton>(*p->inf, "Command6")->click();
        // One row with an empty text, which is not the same as a list without rows: the
        // placeholder has gone and a blank entry has taken its place.
        QCOMPARE(testi(controllo<QListView>(*p->inf, "lstElenco3")), QStringList{QString()});
        // The typed spaces leave no trace: the record is the same as one whose first line is
        // empty.
        QCOMPARE(contenuto(NOME_ARCHCAUSALI), caus("", "seconda"));
    }

    void sostituzione_data() {
        QTest::addColumn<bool>("si");
        QTest::newRow("yes replaces") << true;
        QTest::newRow("no changes nothing") << false;
    }
    void sostituzione() {
        QFETCH(bool, si);
        archiviTipici();
        auto p = avvia();
        // The two leading spaces must not make this a new reason: the key is recognised as "Bollo
        // auto", and a Yes stores it without them.
        p->compila({{Campo::causale1, "  Bollo auto"}, {Campo::causale2, "targa ZZ999ZZ"}});
        p->d.risposte = {si};
        controllo<QPushButton>(*p->inf, "Command6")->click();
        QCOMPARE(p->d.messaggi,
                 QList<M>{domanda("In elenco esiste già la causale. Si vuole sovrascrivere i dati?",
                                  CONFERMA_SOSTITUZIONE)});
        // The replaced record stays second and the file does not grow. With No the old plate
        // number must still be there, byte for byte.
        QCOMPARE(contenuto(NOME_ARCHCAUSALI),
                 caus("Tassa rifiuti", "anno 2024") +
                     caus("Bollo auto", si ? "targa ZZ999ZZ" : "targa AB123CD"));
        QCOMPARE(testi(controllo<QListView>(*p->inf, "lstElenco3")),
                 (QStringList{"Tassa rifiuti", "Bollo auto"}));
        // Replacing is not adding, so the counters stay the same whichever answer is given.
        QCOMPARE(contenuto(NOME_IMPOST), impost(7, 2, 2));
    }

    // A reason longer than its field, saved twice: the second save finds the first.
    void causaleLungaSalvataDueVolte() {
        auto p = avvia();
        // "Contributo " has 11 characters, and 9 times 11 is 99. What is stored is a shortened
        // text, so the slip's text has to be shortened in the same way before the comparison;
        // otherwise the second save would add a twin.
        const QString lunga = QStringLiteral("Contributo ").repeated(9); // 99 characters
        p->compila({{Campo::causale1, lunga}});
        p->comando("mnuminscaus");
        p->d.risposte = {true};
        p->comando("mnuminscaus");
        // The messages of both saves are counted together: the first save must be silent and the
        // second must ask its one question.
        QCOMPARE(p->d.messaggi.size(), 1);
        QCOMPARE(p->d.messaggi.first().titolo, CONFERMA_SOSTITUZIONE);
        QCOMPARE(nCausali, qint16(1));
        QCOMPARE(controllo<QListView>(*p->inf, "lstElenco3")->model()->rowCount(), 1);
    }

    // The account holder's button shows each record it compares, twice per record; the menu
    // command shows nothing.
    void confrontiDelBottoneIntestatario() {
        scriviFile(NOME_ARCHINTESTATI,
                   inte("1", "Comune di Roma") + inte("2", "ACI") + inte("3", "INPS"));
        scriviFile(NOME_IMPOST, impost(0, 3, 0));
        auto p = avvia();
        p->compila({{Campo::intestato1, " Enel "}});
        controllo<QPushButton>(*p->inf, "Command5")->click();
        const QString t = QStringLiteral("Tarvessi");
        // Three records give six boxes. In each pair the stored name comes first, then the slip's
        // text exactly as typed, with its spaces. After the last pair no match has been found, so
        // the entry is added without a question, and its item is trimmed to "Enel".
        QCOMPARE(p->d.messaggi, (QList<M>{avviso(f("Comune di Roma", 34), t), avviso(" Enel ", t),
                                          avviso(f("ACI", 34), t), avviso(" Enel ", t),
                                          avviso(f("INPS", 34), t), avviso(" Enel ", t)}));
        QCOMPARE(testi(controllo<QListView>(*p->inf, "lstElenco2")),
                 (QStringList{"Comune di Roma", "ACI", "INPS", "Enel"}));

        // The boxes from the button are dropped so that the check below speaks of the menu command
        // alone.
        p->d.messaggi.clear();
        p->compila({{Campo::intestato1, "Telecom"}});
        p->comando("mnuminsint");
        QVERIFY(p->d.messaggi.isEmpty());
        // The 3 records at the start, plus one saved by the button and one by the menu.
        QCOMPARE(nIntestati, qint16(5));
    }

    // A match part-way through the archive: the two boxes for each record up to the match,
    // none after it, then the question; Yes replaces that record in its place.
    void confrontiFinoAllaCorrispondenza() {
        scriviFile(NOME_ARCHINTESTATI,
                   inte("1", "Comune di Roma") + inte("2", "ACI") + inte("3", "INPS"));
        scriviFile(NOME_IMPOST, impost(0, 3, 0));
        auto p = avvia();
        p->compila({{Campo::conto, "9"}, {Campo::intestato1, "ACI"}, {Campo::intestato2, "Bollo"}});
        p->d.risposte = {true};
        controllo<QPushButton>(*p->inf, "Command5")->click();
        const QString t = QStringLiteral("Tarvessi");
        // The match is the second record, so 2 times 2 boxes come before the question and "INPS"
        // is not shown. The order matters too: the question follows the pair that matched.
        QCOMPARE(p->d.messaggi,
                 (QList<M>{avviso(f("Comune di Roma", 34), t), avviso("ACI", t),
                           avviso(f("ACI", 34), t), avviso("ACI", t),
                           domanda(descrizione(Archivio::intestati).domandaSostituzione,
                                   CONFERMA_SOSTITUZIONE)}));
        // The new account number and second line land in the middle record; its neighbours keep
        // their bytes.
        QCOMPARE(contenuto(NOME_ARCHINTESTATI),
                 inte("1", "Comune di Roma") + inte("9", "ACI", "Bollo") + inte("3", "INPS"));
        QCOMPARE(contenuto(NOME_IMPOST), impost(0, 3, 0));
        QCOMPARE(testi(controllo<QListView>(*p->inf, "lstElenco2")),
                 (QStringList{"Comune di Roma", "ACI", "INPS"}));
    }

    // Two entries with the same key (written by another program, or by hand): a click on either
    // item fills the slip from the first record, a deletion takes the first record and one of
    // the two items, and the other entry is then the one a click finds.
    void chiaviUguali_data() {
        QTest::addColumn<int>("archivio");
        QTest::newRow("payers, sorted") << int(Archivio::esecutori);
        QTest::newRow("reasons, in record order") << int(Archivio::causali);
    }
    // The slip shows one record, but the list has two items with the same text. The test follows
    // both through a click, a deletion and another click, to show that list and file stay in step.
    void chiaviUguali() {
        QFETCH(int, archivio);
        const auto a = Archivio(archivio);
        const bool esecutori = a == Archivio::esecutori;
        const QByteArray primo =
            esecutori ? esec("Rossi", "Mario", "Via Roma 1") : caus("Luce", "gennaio");
        const QByteArray altro = esecutori ? esec("Bianchi") : caus("Gas");
        const QByteArray secondo =
            esecutori ? esec("Rossi", "Mario", "Via Po 3") : caus("Luce", "febbraio");
        // The one field in which the twins differ; reading it from the slip tells which of the two
        // records was used.
        const Campo diverso = esecutori ? Campo::indirizzo : Campo::causale2;
        const QString voce = esecutori ? QStringLiteral("Rossi   Mario") : QStringLiteral("Luce");
        scriviFile(descrizione(a).nomeFile, primo + altro + secondo);
        scriviFile(NOME_IMPOST, esecutori ? impost(3, 0, 0) : impost(0, 0, 3));
        auto p = avvia();
        QListView* l = p->elenco(a);
        // The payers are sorted, so the twins are rows 1 and 2; the reasons keep record order, so
        // they are rows 0 and 2. Row 2 is a twin in both cases.
        const QStringList prima =
            esecutori ? QStringList{"Bianchi", voce, voce} : QStringList{voce, "Gas", voce};
        QCOMPARE(testi(l), prima);
        const int ultimo = 2; // the second item with the same text, in both lists
        // Focus goes to the list before the click, for the reason given in
        // selezioneRiempieIlVersamento: an open edit box could write its own text over the field
        // being checked.
        l->activateWindow();
        l->setFocus();
        p->clicca(l, ultimo);
        QCOMPARE(p->inf->campo(diverso),
                 esecutori ? QStringLiteral("Via Roma 1") : QStringLiteral("gennaio"));

        p->d.risposte = {true};
        // No field is filled by hand: the click has already put the key in the slip, and the
        // deletion works from that.
        p->comando(esecutori ? "mnumesec" : "mnumcausal");
        QCOMPARE(p->d.messaggi,
                 QList<M>{domanda(descrizione(a).domandaCancellazione, CONFERMA_CANCELLAZIONE)});
        // The first record is gone although the click was on the second item. What remains is the
        // other entry followed by the second twin, in their old order.
        QCOMPARE(contenuto(descrizione(a).nomeFile), altro + secondo);
        QCOMPARE(contenuto(NOME_IMPOST), esecutori ? impost(2, 0, 0) : impost(0, 0, 2));
        const QStringList restanti =
            esecutori ? QStringList{"Bianchi", voce} : QStringList{"Gas", voce};
        QCOMPARE(testi(l), restanti);

        // Row 1 is the surviving twin in both lists. Its data are now those of the second record,
        // which no click could reach while the first one existed.
        p->clicca(l, 1);
        QCOMPARE(p->inf->campo(diverso),
                 esecutori ? QStringLiteral("Via Po 3") : QStringLiteral("febbraio"));
    }

    // The question comes first; only after Yes does the search tell that the key is unknown.
    void domandaPrimaDellaRicerca_data() {
        QTest::addColumn<bool>("si");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void domandaPrimaDellaRicerca() {
        QFETCH(bool, si);
        archiviTipici();
        auto p = avvia();
        // A payer with that surname and a first name is not the one without.
        p->compila({{Campo::cognome, "Esposito"}});
        p->d.risposte = {si};
        p->comando("mnumesec");
        // With No the question is the only message: the user is not told that the entry is
        // unknown, because the search has not been made.
        QList<M> attesi = {
            domanda("Sei sicuro di voler cancellare il soggetto?", CONFERMA_CANCELLAZIONE)};
        if (si)
            attesi << avviso(
                "Il nome del soggetto da cancellare non è mai stato salvato nell'elenco");
        QCOMPARE(p->d.messaggi, attesi);
        QCOMPARE(nEsecutori, qint16(7));
        QCOMPARE(controllo<QListView>(*p->inf, "lstElenco")->model()->rowCount(), 7);
    }

    void cancellaDaArchivioVuoto() {
        auto p = avvia();
        p->compila({{Campo::causale1, "Bollo"}});
        p->comando("mnumcausal");
        // With no entries the user gets the warning straight away and no question. Emptying a
        // whole list is different: there the question comes even when the list is already empty,
        // as cancellaElencoLasciaGliAltri shows.
        QCOMPARE(p->d.messaggi, QList<M>{avviso("Non ci sono causali inserite nell'elenco.")});
    }

    // Deleting a middle payer: the list keeps the others in order, file and "impost" follow.
    void cancellaUnEsecutore() {
        archiviTipici();
        auto p = avvia();
        // The other Rossi, without a first name, has to stay: this is the case where a comparison
        // by surname alone would take the wrong record.
        p->compila({{Campo::cognome, "Rossi"}, {Campo::nome, "Mario"}});
        p->d.risposte = {true};
        p->comando("mnumesec");
        QCOMPARE(testi(controllo<QListView>(*p->inf, "lstElenco")),
                 (QStringList{"D'Amico   Ugo", "de Luca   Anna", "Éboli   Carlo", "Esposito   Ciro",
                              "Rossi", "Zanetti   Luca"}));
        // The fourth record is taken out and the later ones move up; the file keeps its record
        // order, not the alphabetical order of the list.
        QCOMPARE(contenuto(NOME_ARCHESECUTORI),
                 esec("Zanetti", "Luca") + esec("de Luca", "Anna") + esec("Éboli", "Carlo") +
                     esec("D'Amico", "Ugo") + esec("Rossi", "", "Via Po 3", "10124", "Torino") +
                     esec("Esposito", "Ciro"));
        QCOMPARE(contenuto(NOME_IMPOST), impost(6, 2, 2));
        // Saving at once puts the entry back, as the new last record.
        p->comando("mnuminsesec");
        // A payer record is 95 bytes long, so with 6 records left the new one starts at byte 570.
        // The slip held just surname and first name, so the address of the deleted record does not
        // come back with it.
        QCOMPARE(contenuto(NOME_ARCHESECUTORI).mid(6 * 95), esec("Rossi", "Mario"));
        QCOMPARE(controllo<QListView>(*p->inf, "lstElenco")->model()->rowCount(), 7);
    }

    // An archive that could not be read when the form loaded leaves its list empty, without a
    // message. Once the file is readable again, a deletion rebuilds the list from the archive
    // instead of leaving it out of step with the counter.
    void elencoRicostruitoDopoUnaLetturaFallita() {
        scriviFile(NOME_IMPOST, impost(3, 0, 0));
        // The file name is joined to the directory without a separator, so the constant has to
        // bring its own.
        const QString archivio = QDir::currentPath() + NOME_ARCHESECUTORI;
        // A directory with the archive's name stands in for an unreadable file. The counter says
        // 3, not 0, which is why the list ends up with no rows at all instead of showing the
        // placeholder.
        QVERIFY(QDir().mkpath(archivio + "/x"));
        auto p = avvia();
        QCOMPARE(testi(controllo<QListView>(*p->inf, "lstElenco")), QStringList());
        QVERIFY(p->d.messaggi.isEmpty());

        QVERIFY(QDir(archivio).removeRecursively());
        // Three records, to agree with the counter already read at start-up.
        scriviFile(NOME_ARCHESECUTORI,
                   esec("Rossi", "Mario") + esec("Bianchi", "Anna") + esec("Verdi"));
        p->compila({{Campo::cognome, "Bianchi"}, {Campo::nome, "Anna"}});
        p->d.risposte = {true};
        p->comando("mnumesec");
        // The list had no rows before the deletion. Removing the deleted item from it could not
        // give these two entries, so they prove that the archive was read again.
        QCOMPARE(testi(controllo<QListView>(*p->inf, "lstElenco")),
                 (QStringList{"Rossi   Mario", "Verdi"}));
        QCOMPARE(nEsecutori, qint16(2));
    }

    void cancellaElencoLasciaGliAltri_data() {
        QTest::addColumn<int>("archivio");
        QTest::addColumn<QString>("comando");
        QTest::newRow("payers") << int(Archivio::esecutori) << "mnumcancesec";
        QTest::newRow("account holders") << int(Archivio::intestati) << "mnumcancintest";
        QTest::newRow("reasons") << int(Archivio::causali) << "mnumcanccaus";
    }
    void cancellaElencoLasciaGliAltri() {
        QFETCH(int, archivio);
        QFETCH(QString, comando);
        const auto a = Archivio(archivio);
        archiviTipici();
        auto p = avvia();
        // Texts of the three lists before the command; the two archives not concerned are compared
        // with them afterwards.
        std::map<Archivio, QStringList> prima;
        for (Archivio altro : tuttiGliArchivi())
            prima[altro] = testi(p->elenco(altro));
        p->d.risposte = {true};
        p->comando(comando);
        QCOMPARE(p->d.messaggi, QList<M>{domanda("Sei sicuro di voler cancellare l'intero elenco?",
                                                 CONFERMA_CANCELLAZIONE)});
        // Enter must not wipe the list: the default button is No.
        QCOMPARE(p->d.predefinite, QList<Dialoghi::Predefinita>{Dialoghi::Predefinita::no});
        for (Archivio altro : tuttiGliArchivi()) {
            const DescrizioneArchivio& d = descrizione(altro);
            if (altro == a) {
                QCOMPARE(testi(p->elenco(altro)), QStringList{d.segnaposto});
                QVERIFY(!QFile::exists(percorsoFile(d.nomeFile)));
            } else {
                QCOMPARE(testi(p->elenco(altro)), prima[altro]);
                QVERIFY(QFile::exists(percorsoFile(d.nomeFile)));
            }
        }
        // Just the emptied archive's counter goes to 0: for the account holders the expected file
        // is impost(7, 0, 2).
        QCOMPARE(contenuto(NOME_IMPOST),
                 impost(a == Archivio::esecutori ? 0 : 7, a == Archivio::intestati ? 0 : 2,
                        a == Archivio::causali ? 0 : 2));

        // Again, now that it is empty and has no file: the question, then nothing at all: no
        // file comes back, the counters and the three lists stay as they are.
        const QByteArray contatori = contenuto(NOME_IMPOST);
        std::map<Archivio, QStringList> dopo;
        for (Archivio altro : tuttiGliArchivi())
            dopo[altro] = testi(p->elenco(altro));
        // The first question is cleared and a new Yes is queued, so the second run is judged on
        // its own messages.
        p->d.messaggi.clear();
        p->d.risposte = {true};
        p->comando(comando);
        QCOMPARE(p->d.messaggi, QList<M>{domanda("Sei sicuro di voler cancellare l'intero elenco?",
                                                 CONFERMA_CANCELLAZIONE)});
        QCOMPARE(contenuto(NOME_IMPOST), contatori);
        QVERIFY(!QFile::exists(percorsoFile(descrizione(a).nomeFile)));
        for (Archivio altro : tuttiGliArchivi())
            QCOMPARE(testi(p->elenco(altro)), dopo[altro]);
    }

    // After a deletion no entry is selected: not the deleted one, and not its neighbour, which
    // the slip does not show.
    void nessunaSelezioneDopoCancellazione_data() {
        QTest::addColumn<int>("archivio");
        QTest::addColumn<int>("riga");
        QTest::addColumn<QString>("comando");
        QTest::newRow("a payer in the middle") << int(Archivio::esecutori) << 5 << "mnumesec";
        QTest::newRow("the first account holder") << int(Archivio::intestati) << 0 << "mnumintest";
        QTest::newRow("the last reason") << int(Archivio::causali) << 1 << "mnumcausal";
        QTest::newRow("the whole payer list") << int(Archivio::esecutori) << 2 << "mnumcancesec";
    }
    void nessunaSelezioneDopoCancellazione() {
        QFETCH(int, archivio);
        QFETCH(int, riga);
        QFETCH(QString, comando);
        archiviTipici();
        auto p = avvia();
        QListView* l = p->elenco(Archivio(archivio));
        const int prima = l->model()->rowCount();
        // The click does two jobs: it selects the entry, and it fills the slip with the key that
        // the deletion commands for a single entry need.
        p->clicca(l, riga);
        // Without these two checks, a click that selected nothing would let the final ones pass
        // for the wrong reason.
        QVERIFY(l->currentIndex().isValid());
        QCOMPARE(l->selectionModel()->selectedIndexes().size(), 1);
        p->d.risposte = {true};
        p->comando(comando);
        QVERIFY(l->model()->rowCount() < prima || l->model()->rowCount() == 1);
        // Selection and current item are separate in Qt. When the current row is removed, Qt can
        // make a neighbour current, so both have to be checked.
        QVERIFY(l->selectionModel()->selectedIndexes().isEmpty());
        QVERIFY(!l->currentIndex().isValid());
    }

    // The real question box: Enter presses the default button the caller asked for.
    void invioSceglieIlPredefinito_data() {
        QTest::addColumn<int>("predefinita");
        QTest::addColumn<bool>("atteso");
        QTest::newRow("No") << int(Dialoghi::Predefinita::no) << false;
        QTest::newRow("Sì") << int(Dialoghi::Predefinita::si) << true;
    }
    void invioSceglieIlPredefinito() {
        QFETCH(int, predefinita);
        QFETCH(bool, atteso);
        // This is the real dialog class, not the scripted one used by the other tests: what is
        // checked is how Enter acts on an actual QMessageBox.
        DialoghiQt d;
        QStringList pulsanti;
        // domanda() does not return until the box is closed, so the key press has to come from a
        // timer running inside the box's own event loop. It tries every 10 ms until the box is the
        // active modal widget and visible.
        QTimer premi;
        premi.setInterval(10);
        QObject::connect(&premi, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // Stopped before the key is sent, so that a further tick cannot press Enter a second
            // time.
            premi.stop();
            for (QAbstractButton* b : box->buttons())
                pulsanti << b->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        premi.start();
        QCOMPARE(d.domanda(QStringLiteral("Sei sicuro di voler cancellare l'intero elenco?"),
                           CONFERMA_CANCELLAZIONE, Dialoghi::Predefinita(predefinita)),
                 atteso);
        // The texts of the buttons are collected but just their number is checked, so the test
        // does not depend on how Qt words or translates them.
        QCOMPARE(pulsanti.size(), 2);
    }

    // A failing file operation: an "ATTENZIONE" box says so, and counter, "impost" and list
    // stay as they were. The fault is a directory where a file should be, put there before the
    // command or while its question is on screen.
    void guastoLasciaTuttoComEra_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("inIntralcio");
        QTest::addColumn<bool>("allaDomanda");
        QTest::addColumn<QString>("inizio");
        QTest::addColumn<bool>("domanda"); // the command's question comes before the failure
        QTest::newRow("save payer, archive unusable")
            << "mnuminsesec" << NOME_ARCHESECUTORI << false << "I dati non sono stati salvati"
            << false;
        QTest::newRow("save reason, impost unusable")
            << "mnuminscaus" << NOME_IMPOST << false << "I dati non sono stati salvati" << false;
        // The archive must still be readable when the command starts, or the existing "ACI" would
        // not be found and there would be no question. So the fault comes while the question is
        // open, between the search and the writing.
        QTest::newRow("replace account holder, archive unusable")
            << "mnuminsint" << NOME_ARCHINTESTATI << true << "I dati non sono stati salvati"
            << true;
        QTest::newRow("replace account holder, impost unusable")
            << "mnuminsint" << NOME_IMPOST << true << "I dati non sono stati salvati" << true;
        QTest::newRow("delete payer, canc unusable")
            << "mnumesec" << NOME_CANC << false << "La voce non è stata cancellata" << true;
        QTest::newRow("delete payer, archive unusable")
            << "mnumesec" << NOME_ARCHESECUTORI << true << "La voce non è stata cancellata" << true;
        // The counter is read again before the question: a question whose answer cannot be
        // carried out is not asked.
        QTest::newRow("delete reason, impost unusable")
            << "mnumcausal" << NOME_IMPOST << false << "La voce non è stata cancellata" << false;
        QTest::newRow("delete reason, impost unusable at the question")
            << "mnumcausal" << NOME_IMPOST << true << "La voce non è stata cancellata" << true;
        // Unlike the deletion of a single entry, emptying a list asks its question first and meets
        // the fault afterwards, so two messages are expected although the obstacle was there from
        // the start.
        QTest::newRow("empty account holders, impost unusable")
            << "mnumcancintest" << NOME_IMPOST << false << "L'elenco non è stato cancellato"
            << true;
    }
    void guastoLasciaTuttoComEra() {
        QFETCH(QString, comando);
        QFETCH(QString, inIntralcio);
        QFETCH(bool, allaDomanda);
        QFETCH(QString, inizio);
        // Inside this test the name domanda is this flag and hides the helper function of the same
        // name, so expected questions cannot be built with it here.
        QFETCH(bool, domanda);
        archiviTipici();
        auto p = avvia();
        // The slip names entries already in the archives where the command needs one.
        const bool esistente = comando != "mnuminsesec" && comando != "mnuminscaus";
        p->compila({{Campo::cognome, esistente ? "Esposito" : "Nuovo"},
                    {Campo::nome, esistente ? "Ciro" : ""},
                    {Campo::intestato1, "ACI"},
                    {Campo::causale1, esistente ? "Bollo auto" : "Nuova"}});
        std::map<Archivio, QStringList> elenchi;
        for (Archivio a : tuttiGliArchivi())
            elenchi[a] = testi(p->elenco(a));
        const QString percorso = QDir::currentPath() + inIntralcio;
        // The file is removed and a directory takes its name. The subdirectory inside keeps it
        // from being empty, so the program cannot clear the obstacle with a plain removal of a
        // file or an empty directory.
        const auto intralcia = [percorso] {
            QFile::remove(percorso);
            QDir().mkpath(percorso + "/x");
        };
        // The hook runs while a message is on screen. It acts on questions alone, so the warning
        // that follows does not set up the obstacle again.
        if (allaDomanda)
            p->d.mentreAperto = [intralcia](const M& m) {
                if (m.tipo == "domanda")
                    intralcia();
            };
        else
            intralcia();

        p->d.risposte = {true};
        p->comando(comando);
        // With a question, two messages: the question and the warning about the fault. Without it,
        // the warning alone; a further box would mean that the failure was reported twice.
        QCOMPARE(p->d.messaggi.size(), domanda ? 2 : 1);
        QCOMPARE(p->d.messaggi.first().tipo, domanda ? "domanda" : "avviso");
        const M ultimo = p->d.messaggi.last();
        QCOMPARE(ultimo.titolo, ATTENZIONE);
        QVERIFY2(ultimo.testo.startsWith(inizio), qPrintable(ultimo.testo));
        for (Archivio a : tuttiGliArchivi())
            QCOMPARE(testi(p->elenco(a)), elenchi[a]);
        // The counters in memory are checked as well as the lists: a counter changed before a
        // failed write would send the next save to the wrong record.
        QCOMPARE(nEsecutori, qint16(7));
        QCOMPARE(nIntestati, qint16(2));
        QCOMPARE(nCausali, qint16(2));
        // The obstacle is cleared away before the files are looked at. Where it was "impost"
        // itself, the test had already removed the original file, so there are no contents left to
        // compare.
        QDir(percorso).removeRecursively();
        if (inIntralcio != NOME_IMPOST)
            QCOMPARE(contenuto(NOME_IMPOST), impost(7, 2, 2));
        // The working file of a deletion must not be left behind, even when the deletion stopped
        // half-way.
        QVERIFY(!QFile::exists(percorsoFile(NOME_CANC)));
    }

    // "impost" could not be read at start-up, so the counters are 0 and the lists show their
    // placeholders. The first save must not take the place of the first entry, and the message
    // says what is true: nothing was written.
    void impostIlleggibileAllAvvio() {
        archiviTipici();
        const QString imp = QDir::currentPath() + NOME_IMPOST;
        // The payer archive itself is intact and holds 7 records; just the counters cannot be
        // read. With a count of 0, a new entry would be written as record 1, where Zanetti is.
        QVERIFY(QFile::remove(imp) && QDir().mkpath(imp + "/x"));
        auto p = avvia();
        QCOMPARE(testi(controllo<QListView>(*p->inf, "lstElenco")), QStringList{NESSUN_SOGGETTO});
        const QByteArray archivio = contenuto(NOME_ARCHESECUTORI);
        p->compila({{Campo::cognome, "Neri"}});
        p->comando("mnuminsesec");
        QCOMPARE(p->d.messaggi.size(), 1);
        QCOMPARE(p->d.messaggi[0].titolo, ATTENZIONE);
        // The message must also contain the full path of "impost", so the user learns which file
        // is the obstacle.
        QVERIFY2(p->d.messaggi[0].testo.startsWith(
                     "I dati non sono stati salvati e nessun file è stato modificato.") &&
                     p->d.messaggi[0].testo.contains(imp),
                 qPrintable(p->d.messaggi[0].testo));
        QCOMPARE(contenuto(NOME_ARCHESECUTORI), archivio);
        QCOMPARE(testi(controllo<QListView>(*p->inf, "lstElenco")), QStringList{NESSUN_SOGGETTO});
    }

    // Another program appended a payer after start-up: the save reads the counter again, the
    // list shows that payer too, and the new one goes after it.
    void archivioCambiatoDaAltri() {
        archiviTipici();
        auto p = avvia();
        // Archive and counter are both updated, as another program would leave them: 8 on disk,
        // while this program still has 7 in memory and in its list.
        scriviFile(NOME_ARCHESECUTORI, contenuto(NOME_ARCHESECUTORI) + esec("Neri", "Ada"));
        scriviFile(NOME_IMPOST, impost(8, 2, 2));
        p->compila({{Campo::cognome, "Bruni"}});
        p->comando("mnuminsesec");
        QCOMPARE(p->d.messaggi.size(), 0);
        QCOMPARE(nEsecutori, qint16(9));
        // Seven records of 95 bytes come first, so byte 665 is where "Neri" begins. A save that
        // relied on the count in memory would have written "Bruni" there, over that entry.
        QCOMPARE(contenuto(NOME_ARCHESECUTORI).mid(7 * 95), esec("Neri", "Ada") + esec("Bruni"));
        QCOMPARE(contenuto(NOME_IMPOST), impost(9, 2, 2));
        const QStringList elenco = testi(controllo<QListView>(*p->inf, "lstElenco"));
        QVERIFY(elenco.contains("Neri   Ada") && elenco.contains("Bruni"));
        // Nine rows, the 7 from start-up plus the two new ones: rereading the archive must not
        // show an entry twice.
        QCOMPARE(elenco.size(), 9);
    }

    void elencoPieno() {
        scriviFile(NOME_IMPOST, impost(0, 0, MAX_VOCI));
        // MAX_VOCI blank records behind the counter.
        scriviFile(NOME_ARCHCAUSALI, {});
        // The file must really have room for all those records, since start-up brings a counter
        // that goes past the file back to the records there are, and the limit would not be
        // reached. A reason takes 160 bytes, so 32767 of them make 5,242,720 bytes. The empty file
        // is written first because this resize needs an existing one.
        QVERIFY(QFile::resize(QDir::currentPath() + NOME_ARCHCAUSALI, qint64(MAX_VOCI) * 160));
        auto p = avvia();
        p->compila({{Campo::causale1, "Una di troppo"}});
        const QStringList prima = testi(controllo<QListView>(*p->inf, "lstElenco3"));
        p->comando("mnuminscaus");
        QCOMPARE(p->d.messaggi.size(), 1);
        QCOMPARE(p->d.messaggi.first().titolo, ATTENZIONE);
        // 32767 is the largest value a qint16 counter can hold; one more would turn it negative.
        // The save is refused with a message that states the limit.
        QVERIFY(p->d.messaggi.first().testo.contains("32767"));
        QCOMPARE(nCausali, qint16(MAX_VOCI));
        QCOMPARE(testi(controllo<QListView>(*p->inf, "lstElenco3")), prima);
        // The counter on disk is checked too, as a refused save must leave it at the limit.
        QCOMPARE(contenuto(NOME_IMPOST), impost(0, 0, MAX_VOCI));
    }
};

// Creates the QApplication that the widgets need, then runs the private slots. The .moc file has
// to be included below because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TstArchiviUi)
#include "tst_archivi_ui.moc"
