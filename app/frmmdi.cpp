#include "app/frmmdi.h"

#include "app/copiaunica.h"
#include "app/frmpcc.h"
#include "app/frmtemp.h"
#include "app/guida.h"
#include "app/modulostampa.h"
#include "archives/archivi_ui.h"
#include "archives/archivio.h"
#include "archives/elencocsv_ui.h"
#include "print/impostazionistampa.h"
#include "print/lavorointerrotto.h"
#include "resources/risorse.h"
#include "slip/campi.h"
#include "slip/cercacap_ui.h"
#include "slip/frminf.h"
#include "slip/importo_ui.h"
#include "slipfiles/filebollettino_ui.h"
#include "storage/blocco.h"
#include "storage/comuni.h"
#include "storage/contatori.h"
#include "storage/percorsi.h"
#include "ui/dialoghi.h"
#include "ui/stile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace {
// One row of the menu table: the menu it goes in (nullptr: the menu bar), its object name and
// text, and what it runs. A row with a text and nothing to run is a menu; a row without a text
// is a separator; a row with `spunta` is an item with a check mark, which it is told of.
struct VoceMenu {
    const char* menu;
    const char* nome;
    const char* testo = nullptr;
    std::function<void()> comando = {};
    std::function<void(bool)> spunta = {};
    bool spuntata = false;
    QKeySequence tasto = {};
};
} // namespace

FrmMDI::FrmMDI(Dialoghi& cmdialog, CreaComandiStampa crea, QWidget* parent)
    : QMainWindow(parent), m_cmdialog(cmdialog), m_creaStampa(std::move(crea)) {
    setObjectName(QStringLiteral("frmMDI"));
    setWindowTitle(QStringLiteral("Tarvessi"));
    setWindowIcon(iconaProgramma());
    m_cmdialog.impostaGenitore(this);
    costruisciMenu();

    // The client area: the workspace holding the slip form, and under it the status strip,
    // a picture box 300 twips high with one label in it.
    auto* centro = new QWidget(this);
    auto* colonna = new QVBoxLayout(centro);
    colonna->setContentsMargins(0, 0, 0, 0);
    colonna->setSpacing(0);
    m_area = new QMdiArea(centro);
    m_area->setObjectName(QStringLiteral("areaMDI"));
    m_area->setFocusPolicy(Qt::NoFocus);
    colonna->addWidget(m_area, 1);
    auto* picture2 = new QWidget(centro);
    picture2->setObjectName(QStringLiteral("Picture2"));
    picture2->setFixedHeight(daTwip(300));
    colonna->addWidget(picture2);
    // The strip and its label keep the classic light grey and black of the layout: with the
    // desktop's dark theme the black text would stand on a dark strip.
    QPalette striscia = picture2->palette();
    striscia.setColor(QPalette::Window, QColor(240, 240, 240));
    striscia.setColor(QPalette::WindowText, Qt::black);
    picture2->setPalette(striscia);
    picture2->setAutoFillBackground(true);
    m_etcStato = new QLabel(picture2);
    m_etcStato->setObjectName(QStringLiteral("etcStato"));
    m_etcStato->setGeometry(rettangoloTwip(0, 0, 15015, 260));
    m_etcStato->setTextFormat(Qt::PlainText);
    m_etcStato->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_etcStato->setFont(stile::carattere());
    m_etcStato->setPalette(striscia);
    m_etcStato->setAccessibleName(QStringLiteral("Suggerimento"));
    setCentralWidget(centro);

    move(daTwip(120), daTwip(780));
    resize(daTwip(15165), daTwip(10740) + menuBar()->sizeHint().height());
}

FrmMDI::~FrmMDI() = default;

void FrmMDI::costruisciMenu() {
    // The commands act on the slip form, which start-up makes: a command only runs once the
    // window shows, and so after it.
    const auto suModulo = [this](auto operazione) -> std::function<void()> {
        return [this, operazione] { operazione(*m_frmINF, m_cmdialog); };
    };
    // Printing goes through commands made on first use: the form's two buttons too.
    const auto stampa = [this](auto operazione) -> std::function<void()> {
        return [this, operazione] {
            if (ComandiStampa* c = comandiStampa())
                operazione(*c);
        };
    };
    const auto pdf = [this, stampa](Ricevute r) {
        return stampa([this, r](ComandiStampa& c) { c.salvaPdf(r, m_file->fileCorrente); });
    };
    const auto importa = [this](Archivio a) -> std::function<void()> {
        return [this, a] {
            importaElenco(*m_frmINF, m_cmdialog, a, [this](const PianoImportazione& piano) {
                return chiediConferma(this, piano);
            });
        };
    };
    const auto esporta = [this](Archivio a) -> std::function<void()> {
        return [this, a] { esportaElenco(m_cmdialog, a); };
    };
    using R = Ricevute;
    using C = ComandiStampa;

    // Every menu and menu command, in menu order. A new command is one row here.
    const VoceMenu voci[] = {
        {nullptr, "mnuf", "&File"},
        {"mnuf", "mnufnuovo", "Nuovo bollettino", [this] { m_file->nuovo(); }},
        {"mnuf", "mnufcarica", "Carica bollettino", [this] { m_file->carica(); }},
        {"mnuf", "mnufsalvanome", "Salva bollettino con nome", [this] { m_file->salvaConNome(); }},
        {"mnuf", "mnum1"},
        {"mnuf", "mnumimpstamp", "Imposta stampante", stampa([](C& c) { c.imposta(); })},
        {"mnuf", "mnumstampa1", "Stampa bollettino ad una ricevuta",
         stampa([](C& c) { c.stampa(R::una, AvvioStampa::menu); })},
        {"mnuf", "mnumstampa2", "Stampa bollettino a due ricevute",
         stampa([](C& c) { c.stampa(R::due, AvvioStampa::menu); })},
        {"mnuf", "mnufanteprima", "Anteprima di stampa"},
        {"mnufanteprima", "mnufanteprima1", "Bollettino ad una ricevuta",
         stampa([](C& c) { c.anteprima(R::una); })},
        {"mnufanteprima", "mnufanteprima2", "Bollettino a due ricevute",
         stampa([](C& c) { c.anteprima(R::due); })},
        {"mnuf", "mnufpdf", "Salva bollettino in PDF…"},
        {"mnufpdf", "mnufpdf1", "Bollettino ad una ricevuta", pdf(R::una)},
        {"mnufpdf", "mnufpdf2", "Bollettino a due ricevute", pdf(R::due)},
        {"mnuf", "mnufperogni", "Stampa un bollettino per ogni soggetto in elenco"},
        {"mnufperogni", "mnufperogni1", "Bollettino ad una ricevuta",
         stampa([](C& c) { c.perOgniSoggetto(R::una); })},
        {"mnufperogni", "mnufperogni2", "Bollettino a due ricevute",
         stampa([](C& c) { c.perOgniSoggetto(R::due); })},
        {.menu = "mnuf",
         .nome = "mnufprestampato",
         .testo = "Stampa su modulo prestampato",
         .spunta = [](bool attivo) { impostazioniStampa::impostaPrestampato(attivo); },
         .spuntata = impostazioniStampa::prestampato()},
        {"mnuf", "mnufcalibrazione", "Calibrazione stampante…", stampa([](C& c) { c.calibra(); })},
        {"mnuf", "mnuffoglio", "Stampa bollettini da un foglio di calcolo…",
         stampa([](C& c) { c.daFoglio(); })},
        {"mnuf", "mnum2"},
        {"mnuf", "mnufesci", "Esci", [this] { close(); }},

        {nullptr, "mnum", "Modifica"},
        {"mnum", "mnuminsesec", "Inserisci nella lista di chi esegue", suModulo(salvaEsecutore)},
        {"mnum", "mnuminsint", "Inserisci nella lista intestati",
         suModulo([](FrmINF& f, Dialoghi& d) { salvaIntestato(f, d, false); })},
        {"mnum", "mnuminscaus", "Inserisci nella lista causali", suModulo(salvaCausale)},
        {"mnum", "mnumesec", "Cancella esecutore dalla lista", suModulo(cancellaEsecutore)},
        {"mnum", "mnumintest", "Cancella intestato dalla lista", suModulo(cancellaIntestato)},
        {"mnum", "mnumcausal", "Cancella causale dalla lista", suModulo(cancellaCausale)},
        {"mnum", "mnumcancesec", "Cancella intero elenco esecutori",
         suModulo([](FrmINF& f, Dialoghi& d) { cancellaElenco(f, d, Archivio::esecutori); })},
        {"mnum", "mnumcancintest", "Cancella intero elenco intestati",
         suModulo([](FrmINF& f, Dialoghi& d) { cancellaElenco(f, d, Archivio::intestati); })},
        {"mnum", "mnumcanccaus", "Cancella intero elenco causali",
         suModulo([](FrmINF& f, Dialoghi& d) { cancellaElenco(f, d, Archivio::causali); })},
        {"mnum", "mnum3"},
        {"mnum", "mnumimporta", "Importa elenco da file"},
        {"mnumimporta", "mnumimpesec", "Elenco di chi esegue…", importa(Archivio::esecutori)},
        {"mnumimporta", "mnumimpint", "Elenco intestati…", importa(Archivio::intestati)},
        {"mnumimporta", "mnumimpcaus", "Elenco causali…", importa(Archivio::causali)},
        {"mnum", "mnumesporta", "Esporta elenco su file"},
        {"mnumesporta", "mnumespesec", "Elenco di chi esegue…", esporta(Archivio::esecutori)},
        {"mnumesporta", "mnumespint", "Elenco intestati…", esporta(Archivio::intestati)},
        {"mnumesporta", "mnumespcaus", "Elenco causali…", esporta(Archivio::causali)},

        {nullptr, "mnucosa", "?"},
        {"mnucosa", "mnuinf", "Informazioni", [this] { mostraInformazioni(); }},
        {.menu = "mnucosa",
         .nome = "mnuguida",
         .testo = "Guida di Tarvessi",
         .comando = [this] { mostraGuida(); },
         .tasto = QKeySequence(QKeySequence::HelpContents)},
    };

    QHash<QByteArray, QMenu*> menu;
    for (const VoceMenu& v : voci) {
        QMenu* dentro = v.menu ? menu.value(v.menu) : nullptr;
        // A row naming a menu that no row above made (a misspelt name), or a command or
        // separator outside any menu, stops a debug build here, naming the row.
        Q_ASSERT_X(v.menu ? dentro != nullptr : v.testo && !v.comando && !v.spunta,
                   "FrmMDI::costruisciMenu", v.nome);
        const QString testo = QString::fromUtf8(v.testo);
        if (!v.testo) {
            dentro->addSeparator()->setObjectName(QString::fromLatin1(v.nome));
            continue;
        }
        if (!v.comando && !v.spunta) {
            // The menu alone bears the name: its item in the bar or in the menu above has none.
            QMenu* m = dentro ? dentro->addMenu(testo) : menuBar()->addMenu(testo);
            m->setObjectName(QString::fromLatin1(v.nome));
            menu.insert(v.nome, m);
            continue;
        }
        QAction* a = dentro->addAction(testo);
        a->setObjectName(QString::fromLatin1(v.nome));
        a->setShortcut(v.tasto);
        if (v.spunta) {
            a->setCheckable(true);
            a->setChecked(v.spuntata);
            connect(a, &QAction::toggled, this, v.spunta);
        } else {
            // A menu takes the keyboard without the open field losing the focus: what the user
            // typed there goes into the slip before the command reads it.
            connect(a, &QAction::triggered, this, [this, comando = v.comando] {
                if (m_frmINF)
                    m_frmINF->confermaCampoAperto();
                comando();
            });
        }
    }
}

void FrmMDI::mostraGuida() {
    const QString cartella = cartellaGuida();
    if (!FinestraGuida::guidaPresente(cartella)) {
        m_cmdialog.avviso(QStringLiteral("La guida di Tarvessi non si trova (cartella %1): "
                                         "reinstallare il programma.")
                              .arg(QDir::toNativeSeparators(cartella)));
        return;
    }
    if (!m_guida)
        m_guida = new FinestraGuida(cartella, this);
    m_guida->show();
    m_guida->raise();
    m_guida->activateWindow();
}

void FrmMDI::mostraInformazioni() {
    if (!m_frmpcc)
        m_frmpcc = new FrmPcc(this);
    m_frmpcc->show();
    m_frmpcc->raise();
    m_frmpcc->activateWindow();
}

void FrmMDI::closeEvent(QCloseEvent* evento) {
    // Ending the program asks nothing; the about box goes with the main window.
    if (m_frmpcc)
        m_frmpcc->close();
    evento->accept();
}

void FrmMDI::mostraNelloSchermo() {
    // The design size fits a screen of 1024 x 768 and up. On a smaller one (or a 1366 x 768
    // laptop with a panel) the window takes the whole free area instead, maximised, and the
    // form scrolls inside it. The margin leaves room for a window manager's title bar.
    const QRect libero = screen()->availableGeometry();
    const QSize cornice(16, 40);
    if (width() + cornice.width() <= libero.width() &&
        height() + cornice.height() <= libero.height()) {
        if (!libero.contains(frameGeometry()))
            move(libero.topLeft());
        show();
        return;
    }
    resize(size().boundedTo(libero.size() - cornice));
    move(libero.topLeft());
    showMaximized();
}

void FrmMDI::chiudiAttesa() {
    if (m_frmTemp)
        m_frmTemp->close(); // deletes itself
}

ComandiStampa* FrmMDI::comandiStampa() {
    if (!m_stampa && m_frmINF) {
        if (m_creaStampa) {
            m_stampa = m_creaStampa(*m_frmINF, m_cmdialog, this);
        } else {
            QString motivo;
            EntrataStampa entrata = caricaModuloStampa(motivo);
            if (!entrata) {
                m_cmdialog.avviso(QStringLiteral("La stampa non è disponibile: %1").arg(motivo),
                                  QStringLiteral("ATTENZIONE"));
                return nullptr;
            }
            m_stampa.reset(entrata(*m_frmINF, m_cmdialog, this));
        }
        m_stampa->usaFileBollettino([this] { return m_file->fileCorrente; });
    }
    return m_stampa.get();
}

void FrmMDI::vieniAvanti() {
    // Out of the task bar if minimised, keeping the maximised state it may have.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void FrmMDI::apriDaFuori(const QString& file) {
    if (!file.isEmpty())
        m_fileInAttesa = file;
    if (!m_file) // start-up is still on: its end loads it
        return;
    vieniAvanti();
    caricaInAttesa();
}

void FrmMDI::caricaInAttesa() {
    if (m_fileInAttesa.isEmpty())
        return;
    // A box or dialog of the program is open (a question, a file dialog): the slip changes when
    // it has closed, not under a command halfway through. The box comes to the front meanwhile.
    if (QWidget* aperto = QApplication::activeModalWidget()) {
        aperto->raise();
        aperto->activateWindow();
        QTimer::singleShot(200, this, &FrmMDI::caricaInAttesa);
        return;
    }
    m_file->caricaFile(std::exchange(m_fileInAttesa, QString()));
}

bool FrmMDI::avvia(const QString& file) {
    // Stage 1: data directory and municipality table. A failure here shows the message and,
    // after OK, tries the failing step again; the message's second button ends the program.
    nEsecutori = nIntestati = nCausali = 0; // a counter that is never read stays 0
    fissaPercorsoDati();
    // One copy per data folder: a second one would work from counters the first one changes.
    // A folder where the lock cannot even be made cannot be written by any copy either.
    m_blocco = std::make_unique<BloccoCartellaDati>();
    switch (m_blocco->prendi(percorsoDati())) {
    case BloccoCartellaDati::Stato::giaInUso:
        // The copy running on these data comes to the front with our file; only when none
        // answers (an older version holds the lock) does the user get the message.
        if (consegnaAllaCopiaAperta(percorsoDati(), file)) {
            m_consegnato = true;
            return false;
        }
        // Never a file dropped without a word: the user is told it did not reach the window.
        m_cmdialog.avviso(file.isEmpty()
                              ? testoGiaAperto.arg(QDir::toNativeSeparators(percorsoDati()))
                              : testoFileNonConsegnato.arg(QDir::toNativeSeparators(percorsoDati()),
                                                           QDir::toNativeSeparators(file)));
        return false;
    case BloccoCartellaDati::Stato::guasto:
        m_cmdialog.avviso(testoBloccoGuasto.arg(m_blocco->motivo()));
        return false;
    case BloccoCartellaDati::Stato::preso:
        // Later starts on this folder hand their file over here. Without the socket they get
        // the message instead: nothing to tell the user now.
        m_presa = new PresaCopia(this);
        connect(m_presa, &PresaCopia::fileRicevuto, this, &FrmMDI::apriDaFuori);
        m_presa->ascolta(percorsoDati());
        break;
    default:
        break;
    }
    m_fileInAttesa = file;
    m_frmTemp = new FrmTemp;
    m_frmTemp->mostra();
    while (!caricaComuni()) {
        if (!m_cmdialog.erroreAvvio(testoErroreAvvio)) {
            chiudiAttesa();
            return false;
        }
    }

    // Stage 2: the archive counters. A failure sends the counters as they stand to "impost2"
    // and start-up goes on with the slip form; counters that cannot be right (negative, beyond
    // the records there are, missing) are set to the records the archives hold. Whatever file
    // could not be used is named once the window shows: every save and deletion checks it
    // again and refuses, so start-up goes on either way.
    const QStringList inutilizzabili = avviaArchivi();
    // What a killed "Un PDF per ogni riga…" left in the user's folder is finished or removed
    // now (this copy holds the lock: no other is at work), and said once the window shows.
    const QStringList ripresi = riprendiLavoriInterrotti(percorsoDati());

    // The slip form, maximised in the workspace; its Load closes the wait window.
    m_frmINF = new FrmINF(m_etcStato);
    m_frmINF->impostaBeep([this] { m_cmdialog.beep(); });
    collegaImporto(*m_frmINF, m_cmdialog);
    collegaCercaCap(*m_frmINF);
    collegaArchivi(*m_frmINF);
    m_file = new FileBollettino(*m_frmINF, m_cmdialog, this);
    // The form's buttons: the two prints print as the menu commands do, without the set-up
    // first.
    connect(m_frmINF, &FrmINF::stampaRichiesta, m_frmINF, [this](Ricevute r) {
        if (ComandiStampa* c = comandiStampa())
            c->stampa(r, AvvioStampa::bottone);
    });
    connect(m_frmINF, &FrmINF::salvaRichiesto, m_frmINF,
            [this](Archivio a) { salvaDalBottone(*m_frmINF, m_cmdialog, a); });
    connect(m_frmINF, &FrmINF::caricaRichiesto, m_file, &FileBollettino::importa);
    // The form keeps its design size and scrolls inside the window when the screen is smaller
    // (1024 x 600 and up); on a larger window it grows, its lavender filling the room.
    m_scorrimento = new QScrollArea;
    m_scorrimento->setObjectName(QStringLiteral("scorrimentoINF"));
    m_scorrimento->setFrameShape(QFrame::NoFrame);
    m_scorrimento->setFocusPolicy(Qt::NoFocus);
    m_frmINF->setMinimumSize(m_frmINF->size());
    m_scorrimento->setWidget(m_frmINF);
    m_scorrimento->setWidgetResizable(true);
    // Whatever takes the focus in the form, by Tab, Enter or a command, scrolls into view.
    connect(qApp, &QApplication::focusChanged, m_scorrimento, [this](QWidget*, QWidget* ora) {
        if (ora && m_frmINF->isAncestorOf(ora))
            m_scorrimento->ensureWidgetVisible(ora, 8, 8);
    });
    QMdiSubWindow* sotto = m_area->addSubWindow(m_scorrimento, Qt::FramelessWindowHint);
    sotto->setObjectName(QStringLiteral("finestraINF"));
    // The form's frame and the workspace are no controls of the form: a click on the form's
    // background must not take the focus from the open field, and no system menu or key may
    // close the form.
    sotto->setFocusPolicy(Qt::NoFocus);
    sotto->setSystemMenu(nullptr);
    m_frmINF->carica({caricaProvince, [this] { chiudiAttesa(); }, caricaElenchi});
    sotto->showMaximized();
    mostraNelloSchermo();
    if (!inutilizzabili.isEmpty())
        m_cmdialog.avviso(testoFileInutilizzabili.arg(inutilizzabili.join(u'\n')));
    if (!ripresi.isEmpty())
        m_cmdialog.avviso(ripresi.join(QStringLiteral("\n\n")));
    // The file of the command line, or of a later start that came while this one was starting.
    caricaInAttesa();
    return true;
}
