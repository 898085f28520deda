#include "app/frmmdi.h"

#include "app/collegamenti.h"
#include "app/dialoghi.h"
#include "slip/frminf.h"
#include "storage/comuni.h"
#include "storage/contatori.h"
#include "storage/percorsi.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrinter>
#include <QStatusBar>

// First cut: menus, status label and the slip form. The window geometry, the wait window and
// the start-up failure handling are still to come.
FrmMDI::FrmMDI(Dialoghi& cmdialog, QWidget* parent)
    : QMainWindow(parent), m_cmdialog(cmdialog),
      m_stampante(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName(QStringLiteral("frmMDI"));
    setWindowTitle(QStringLiteral("Tarvessi"));
    m_cmdialog.impostaGenitore(this);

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

    etcStato = new QLabel(this);
    etcStato->setObjectName(QStringLiteral("etcStato"));
    statusBar()->addWidget(etcStato, 1);

    m_area = new QMdiArea(this);
    setCentralWidget(m_area);
    connect(mnufesci, &QAction::triggered, this, &QWidget::close);
}

FrmMDI::~FrmMDI() = default;

bool FrmMDI::impostaStampante() {
    return m_cmdialog.impostaStampante(*m_stampante);
}

bool FrmMDI::avvia() {
    fissaPercorsoDati();
    caricaComuni();
    leggiContatori();
    m_frmINF = new FrmINF(etcStato);
    collegaImporto(*this, *m_frmINF);
    collegaCercaCap(*this, *m_frmINF);
    collegaArchivi(*this, *m_frmINF);
    collegaFileBollettino(*this, *m_frmINF);
    collegaStampa(*this, *m_frmINF);
    QMdiSubWindow* sotto = m_area->addSubWindow(m_frmINF, Qt::FramelessWindowHint);
    m_frmINF->carica([] {});
    sotto->showMaximized();
    return true;
}
