#include "app/frmmdi.h"

#include "app/frmpcc.h"
#include "app/frmtemp.h"
#include "app/modulostampa.h"
#include "archives/archivi_ui.h"
#include "archives/archivio.h"
#include "archives/elencocsv_ui.h"
#include "print/impostazionistampa.h"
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
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

FrmMDI::FrmMDI(Dialoghi& cmdialog, CreaComandiStampa crea, QWidget* parent)
    : QMainWindow(parent), m_cmdialog(cmdialog), m_creaStampa(crea) {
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
    Picture2 = new QWidget(centro);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setFixedHeight(daTwip(300));
    colonna->addWidget(Picture2);
    // The strip and its label keep the classic light grey and black of the layout: with the
    // desktop's dark theme the black text would stand on a dark strip.
    QPalette striscia = Picture2->palette();
    striscia.setColor(QPalette::Window, QColor(240, 240, 240));
    striscia.setColor(QPalette::WindowText, Qt::black);
    Picture2->setPalette(striscia);
    Picture2->setAutoFillBackground(true);
    etcStato = new QLabel(Picture2);
    etcStato->setObjectName(QStringLiteral("etcStato"));
    etcStato->setGeometry(rettangoloTwip(0, 0, 15015, 260));
    etcStato->setTextFormat(Qt::PlainText);
    etcStato->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    etcStato->setFont(stile::carattere());
    etcStato->setPalette(striscia);
    etcStato->setAccessibleName(QStringLiteral("Suggerimento"));
    setCentralWidget(centro);

    move(daTwip(120), daTwip(780));
    resize(daTwip(15165), daTwip(10740) + menuBar()->sizeHint().height());
}

FrmMDI::~FrmMDI() = default;

FrmPcc* FrmMDI::frmpcc() const {
    return m_frmpcc;
}

void FrmMDI::costruisciMenu() {
    auto voce = [](QMenu* menu, const char* nome, const QString& testo) {
        QAction* a = menu->addAction(testo);
        a->setObjectName(QString::fromLatin1(nome));
        return a;
    };
    mnuf = menuBar()->addMenu(QStringLiteral("&File"));
    mnuf->setObjectName(QStringLiteral("mnuf"));
    mnufnuovo = voce(mnuf, "mnufnuovo", QStringLiteral("Nuovo bollettino"));
    mnufcarica = voce(mnuf, "mnufcarica", QStringLiteral("Carica bollettino"));
    mnufsalvanome = voce(mnuf, "mnufsalvanome", QStringLiteral("Salva bollettino con nome"));
    mnum1 = mnuf->addSeparator();
    mnum1->setObjectName(QStringLiteral("mnum1"));
    mnumimpstamp = voce(mnuf, "mnumimpstamp", QStringLiteral("Imposta stampante"));
    mnumstampa1 = voce(mnuf, "mnumstampa1", QStringLiteral("Stampa bollettino ad una ricevuta"));
    mnumstampa2 = voce(mnuf, "mnumstampa2", QStringLiteral("Stampa bollettino a due ricevute"));
    auto sottomenu = [this](const char* nome, const QString& testo) {
        QMenu* m = mnuf->addMenu(testo);
        m->setObjectName(QString::fromLatin1(nome));
        m->menuAction()->setObjectName(QString::fromLatin1(nome) + QStringLiteral("Voce"));
        return m;
    };
    mnufanteprima = sottomenu("mnufanteprima", QStringLiteral("Anteprima di stampa"));
    mnufanteprima1 =
        voce(mnufanteprima, "mnufanteprima1", QStringLiteral("Bollettino ad una ricevuta"));
    mnufanteprima2 =
        voce(mnufanteprima, "mnufanteprima2", QStringLiteral("Bollettino a due ricevute"));
    mnufpdf = sottomenu("mnufpdf", QStringLiteral("Salva bollettino in PDF…"));
    mnufpdf1 = voce(mnufpdf, "mnufpdf1", QStringLiteral("Bollettino ad una ricevuta"));
    mnufpdf2 = voce(mnufpdf, "mnufpdf2", QStringLiteral("Bollettino a due ricevute"));
    mnufperogni = sottomenu("mnufperogni",
                            QStringLiteral("Stampa un bollettino per ogni soggetto in elenco"));
    mnufperogni1 = voce(mnufperogni, "mnufperogni1", QStringLiteral("Bollettino ad una ricevuta"));
    mnufperogni2 = voce(mnufperogni, "mnufperogni2", QStringLiteral("Bollettino a due ricevute"));
    mnufprestampato = voce(mnuf, "mnufprestampato", QStringLiteral("Stampa su modulo prestampato"));
    mnufprestampato->setCheckable(true);
    mnufcalibrazione = voce(mnuf, "mnufcalibrazione", QStringLiteral("Calibrazione stampante…"));
    mnum2 = mnuf->addSeparator();
    mnum2->setObjectName(QStringLiteral("mnum2"));
    mnufesci = voce(mnuf, "mnufesci", QStringLiteral("Esci"));

    mnum = menuBar()->addMenu(QStringLiteral("Modifica"));
    mnum->setObjectName(QStringLiteral("mnum"));
    mnuminsesec = voce(mnum, "mnuminsesec", QStringLiteral("Inserisci nella lista di chi esegue"));
    mnuminsint = voce(mnum, "mnuminsint", QStringLiteral("Inserisci nella lista intestati"));
    mnuminscaus = voce(mnum, "mnuminscaus", QStringLiteral("Inserisci nella lista causali"));
    mnumesec = voce(mnum, "mnumesec", QStringLiteral("Cancella esecutore dalla lista"));
    mnumintest = voce(mnum, "mnumintest", QStringLiteral("Cancella intestato dalla lista"));
    mnumcausal = voce(mnum, "mnumcausal", QStringLiteral("Cancella causale dalla lista"));
    mnumcancesec = voce(mnum, "mnumcancesec", QStringLiteral("Cancella intero elenco esecutori"));
    mnumcancintest =
        voce(mnum, "mnumcancintest", QStringLiteral("Cancella intero elenco intestati"));
    mnumcanccaus = voce(mnum, "mnumcanccaus", QStringLiteral("Cancella intero elenco causali"));
    mnum3 = mnum->addSeparator();
    mnum3->setObjectName(QStringLiteral("mnum3"));
    mnumimporta = mnum->addMenu(QStringLiteral("Importa elenco da file"));
    mnumimporta->setObjectName(QStringLiteral("mnumimporta"));
    mnumimporta->menuAction()->setObjectName(QStringLiteral("mnumimporta"));
    mnumimpesec = voce(mnumimporta, "mnumimpesec", QStringLiteral("Elenco di chi esegue…"));
    mnumimpint = voce(mnumimporta, "mnumimpint", QStringLiteral("Elenco intestati…"));
    mnumimpcaus = voce(mnumimporta, "mnumimpcaus", QStringLiteral("Elenco causali…"));
    mnumesporta = mnum->addMenu(QStringLiteral("Esporta elenco su file"));
    mnumesporta->setObjectName(QStringLiteral("mnumesporta"));
    mnumesporta->menuAction()->setObjectName(QStringLiteral("mnumesporta"));
    mnumespesec = voce(mnumesporta, "mnumespesec", QStringLiteral("Elenco di chi esegue…"));
    mnumespint = voce(mnumesporta, "mnumespint", QStringLiteral("Elenco intestati…"));
    mnumespcaus = voce(mnumesporta, "mnumespcaus", QStringLiteral("Elenco causali…"));

    mnucosa = menuBar()->addMenu(QStringLiteral("?"));
    mnucosa->setObjectName(QStringLiteral("mnucosa"));
    mnuinf = voce(mnucosa, "mnuinf", QStringLiteral("Informazioni"));

    connect(mnumimpstamp, &QAction::triggered, this, [this] { impostaStampante(); });
    connect(mnufesci, &QAction::triggered, this, &QWidget::close);
    connect(mnuinf, &QAction::triggered, this, &FrmMDI::mostraInformazioni);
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

void FrmMDI::collegaFunzioni() {
    FrmINF* f = m_frmINF;
    Dialoghi* d = &m_cmdialog;

    collegaImporto(*f, *d);
    collegaCercaCap(*f);
    collegaArchivi(*f, *d);

    auto* file = new FileBollettino(*f, *d, this);
    connect(mnufnuovo, &QAction::triggered, file, &FileBollettino::nuovo);
    connect(mnufcarica, &QAction::triggered, file, &FileBollettino::carica);
    connect(mnufsalvanome, &QAction::triggered, file, &FileBollettino::salvaConNome);

    // The other menu commands act on the form and go with it.
    const auto comando = [f](QAction* azione, auto operazione) {
        connect(azione, &QAction::triggered, f, operazione);
    };
    // Printing goes through commands made on first use: the form's two buttons too.
    const auto stampa = [this](auto operazione) {
        return [this, operazione] {
            if (ComandiStampa* c = comandiStampa())
                operazione(*c);
        };
    };
    connect(f->Command3, &QPushButton::clicked, f,
            stampa([](ComandiStampa& c) { c.stampa(Ricevute::una, AvvioStampa::bottone); }));
    connect(f->Command1, &QPushButton::clicked, f,
            stampa([](ComandiStampa& c) { c.stampa(Ricevute::due, AvvioStampa::bottone); }));
    comando(mnumstampa1,
            stampa([](ComandiStampa& c) { c.stampa(Ricevute::una, AvvioStampa::menu); }));
    comando(mnumstampa2,
            stampa([](ComandiStampa& c) { c.stampa(Ricevute::due, AvvioStampa::menu); }));
    const auto inUso = [file] { return file->fileCorrente; };
    m_fileInUso = inUso;
    comando(mnufanteprima1, stampa([](ComandiStampa& c) { c.anteprima(Ricevute::una); }));
    comando(mnufanteprima2, stampa([](ComandiStampa& c) { c.anteprima(Ricevute::due); }));
    comando(mnufpdf1, stampa([inUso](ComandiStampa& c) { c.salvaPdf(Ricevute::una, inUso()); }));
    comando(mnufpdf2, stampa([inUso](ComandiStampa& c) { c.salvaPdf(Ricevute::due, inUso()); }));
    comando(mnufperogni1, stampa([](ComandiStampa& c) { c.perOgniSoggetto(Ricevute::una); }));
    comando(mnufperogni2, stampa([](ComandiStampa& c) { c.perOgniSoggetto(Ricevute::due); }));
    comando(mnufcalibrazione, stampa([](ComandiStampa& c) { c.calibra(); }));
    mnufprestampato->setChecked(impostazioniStampa::prestampato());
    connect(mnufprestampato, &QAction::toggled, f,
            [](bool attivo) { impostazioniStampa::impostaPrestampato(attivo); });
    comando(mnuminsesec, [f, d] { salvaEsecutore(*f, *d); });
    comando(mnuminsint, [f, d] { salvaIntestato(*f, *d, false); });
    comando(mnuminscaus, [f, d] { salvaCausale(*f, *d); });
    comando(mnumesec, [f, d] { cancellaEsecutore(*f, *d); });
    comando(mnumintest, [f, d] { cancellaIntestato(*f, *d); });
    comando(mnumcausal, [f, d] { cancellaCausale(*f, *d); });
    comando(mnumcancesec, [f, d] { cancellaElenco(*f, *d, Archivio::esecutori); });
    comando(mnumcancintest, [f, d] { cancellaElenco(*f, *d, Archivio::intestati); });
    comando(mnumcanccaus, [f, d] { cancellaElenco(*f, *d, Archivio::causali); });

    // The lists to and from spreadsheet files, one command per list.
    const std::pair<QAction*, Archivio> elenchi[] = {
        {mnumimpesec, Archivio::esecutori}, {mnumimpint, Archivio::intestati},
        {mnumimpcaus, Archivio::causali},   {mnumespesec, Archivio::esecutori},
        {mnumespint, Archivio::intestati},  {mnumespcaus, Archivio::causali}};
    for (int i = 0; i < 3; ++i) {
        const Archivio a = elenchi[i].second;
        comando(elenchi[i].first, [this, f, d, a] {
            importaElenco(*f, *d, a, [this](const PianoImportazione& piano) {
                return chiediConferma(this, piano);
            });
        });
        comando(elenchi[i + 3].first, [d, a] { esportaElenco(*d, a); });
    }
}

ComandiStampa* FrmMDI::comandiStampa() {
    if (!m_stampa && m_frmINF) {
        QString motivo;
        CreaComandiStampa crea = m_creaStampa ? m_creaStampa : caricaModuloStampa(motivo);
        if (!crea) {
            m_cmdialog.avviso(QStringLiteral("La stampa non è disponibile: %1").arg(motivo),
                              QStringLiteral("ATTENZIONE"));
            return nullptr;
        }
        m_stampa.reset(crea(*m_frmINF, m_cmdialog, this));
        m_stampa->usaFileBollettino(m_fileInUso);
    }
    return m_stampa.get();
}

bool FrmMDI::impostaStampante() {
    ComandiStampa* c = comandiStampa();
    return c && c->imposta();
}

QPrinter& FrmMDI::stampante() {
    ComandiStampa* c = comandiStampa();
    if (!c)
        qFatal("il codice di stampa non è disponibile");
    return c->stampante();
}

bool FrmMDI::avvia() {
    // Stage 1: data directory and municipality table. A failure here shows the message and,
    // after OK, tries the failing step again; the message's second button ends the program.
    nEsecutori = nIntestati = nCausali = 0; // a counter that is never read stays 0
    fissaPercorsoDati();
    // One copy per data folder: a second one would work from counters the first one changes.
    // A folder where the lock cannot even be made cannot be written by any copy either.
    m_blocco = std::make_unique<BloccoCartellaDati>();
    if (m_blocco->prendi(percorsoDati()) == BloccoCartellaDati::Stato::giaInUso) {
        m_cmdialog.avviso(testoGiaAperto.arg(QDir::toNativeSeparators(percorsoDati())));
        return false;
    }
    m_frmTemp = new FrmTemp;
    m_frmTemp->mostra();
    while (!caricaComuni()) {
        if (!m_cmdialog.erroreAvvio(testoErroreAvvio)) {
            chiudiAttesa();
            return false;
        }
    }

    // Stage 2: the archive counters. A failure shows nothing: the counters as they stand go
    // to "impost2" and start-up goes on with the slip form. If even that cannot be written,
    // start-up still goes on; the counters in memory are all the program needs from here on.
    if (!leggiContatori())
        scriviContatori(NOME_IMPOST2);
    // Counters that cannot be right (negative, or beyond the records there are) are set to the
    // records the archives hold. If "impost" cannot be written, every save and deletion checks
    // it again and refuses, so start-up goes on either way.
    riparaContatori();

    // The slip form, maximised in the workspace; its Load closes the wait window.
    m_frmINF = new FrmINF(etcStato);
    m_frmINF->impostaBeep([this] { m_cmdialog.beep(); });
    collegaFunzioni();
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
    return true;
}
