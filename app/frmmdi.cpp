#include "app/frmmdi.h"

#include "app/collegamenti.h"
#include "app/frmpcc.h"
#include "app/frmtemp.h"
#include "app/stampantepredefinita.h"
#include "archives/archivio.h"
#include "resources/risorse.h"
#include "slip/campi.h"
#include "slip/frminf.h"
#include "storage/blocco.h"
#include "storage/comuni.h"
#include "storage/contatori.h"
#include "storage/percorsi.h"
#include "ui/dialoghi.h"
#include "ui/stile.h"

#include <QCloseEvent>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrinter>
#include <QVBoxLayout>

FrmMDI::FrmMDI(Dialoghi& cmdialog, QWidget* parent) : QMainWindow(parent), m_cmdialog(cmdialog) {
    setObjectName(QStringLiteral("frmMDI"));
    setWindowTitle(QStringLiteral("Tarvessi"));
    setWindowIcon(QIcon(immagineIcona()));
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
    etcStato = new QLabel(Picture2);
    etcStato->setObjectName(QStringLiteral("etcStato"));
    etcStato->setGeometry(rettangoloTwip(0, 0, 15015, 260));
    etcStato->setTextFormat(Qt::PlainText);
    etcStato->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    etcStato->setFont(stile::carattere());
    QPalette pal = etcStato->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    etcStato->setPalette(pal);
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
    mnufperogni = mnuf->addMenu(QStringLiteral("Stampa un bollettino per ogni soggetto in elenco"));
    mnufperogni->setObjectName(QStringLiteral("mnufperogni"));
    mnufperogni->menuAction()->setObjectName(QStringLiteral("mnufperogni"));
    mnufperogni1 = voce(mnufperogni, "mnufperogni1", QStringLiteral("ad una ricevuta"));
    mnufperogni2 = voce(mnufperogni, "mnufperogni2", QStringLiteral("a due ricevute"));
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

    mnucosa = menuBar()->addMenu(QStringLiteral("?"));
    mnucosa->setObjectName(QStringLiteral("mnucosa"));
    mnuinf = voce(mnucosa, "mnuinf", QStringLiteral("Informazioni"));

    connect(mnumimpstamp, &QAction::triggered, this, [this] { impostaStampante(); });
    connect(mnufesci, &QAction::triggered, this, &QWidget::close);
    connect(mnuinf, &QAction::triggered, this, &FrmMDI::mostraInformazioni);
}

QPrinter& FrmMDI::stampante() {
    if (!m_stampante)
        m_stampante = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_stampante;
}

bool FrmMDI::impostaStampante() {
    // With no printer installed the dialog still offers printing to a PDF file; cancelling it
    // ends the command silently, as always.
    QPrinter& s = stampante();
    if (!m_cmdialog.impostaStampante(s))
        return false;
    // The program's printer now holds the user's choice, so the print that may follow uses it
    // even if the system setting cannot be saved. Printing to a PDF file is kept for this run
    // only: CUPS has no default for it.
    if (s.outputFormat() == QPrinter::NativeFormat)
        rendiStampantePredefinita(s.printerName());
    return true;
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

void FrmMDI::chiudiAttesa() {
    if (m_frmTemp)
        m_frmTemp->close(); // deletes itself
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
    collegaImporto(*this, *m_frmINF);
    collegaCercaCap(*this, *m_frmINF);
    collegaArchivi(*this, *m_frmINF);
    collegaFileBollettino(*this, *m_frmINF);
    collegaStampa(*this, *m_frmINF);
    collegaModulo(*this, *m_frmINF);
    QMdiSubWindow* sotto = m_area->addSubWindow(m_frmINF, Qt::FramelessWindowHint);
    sotto->setObjectName(QStringLiteral("finestraINF"));
    // The form's frame and the workspace are no controls of the form: a click on the form's
    // background must not take the focus from the open field, and no system menu or key may
    // close the form.
    sotto->setFocusPolicy(Qt::NoFocus);
    sotto->setSystemMenu(nullptr);
    m_frmINF->carica([this] { chiudiAttesa(); });
    sotto->showMaximized();
    show();
    return true;
}
