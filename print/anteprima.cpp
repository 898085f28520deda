/*
 * Shows slips on screen as pages and writes a single one into a PDF file, using the same drawing
 * functions for both. mostraAnteprima() checks the accounts, builds the window, draws it once
 * through aggiorna() and opens it if the drawing succeeded. The drawing runs inside the preview
 * widget's paintRequested signal, so its outcome travels back through m_esito. The window itself
 * neither prints nor sets up the printer: it emits signals, which mostraAnteprima() ties to the
 * callbacks of AmbienteStampa.
 */
#include "print/anteprima.h"

#include "print/impostazionistampa.h"
#include "print/stampanteqt.h"
#include "ui/dialoghi.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPushButton* bottone(QWidget* genitore, QHBoxLayout* riga, const char* nome, const QString& testo,
                     const QString& descrizione) {
    auto* b = new QPushButton(testo, genitore);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAccessibleName(testo);
    b->setAccessibleDescription(descrizione);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one
    // of them, "Stampa" included.
    b->setAutoDefault(false);
    riga->addWidget(b);
    return b;
}
} // namespace

// A single slip becomes a batch of one; the paint handler tells the two cases apart by the size of
// m_pagine.
FinestraAnteprima::FinestraAnteprima(QPrinter& stampante, const Impaginazione& imp,
                                     const Versamento& v, QWidget* genitore)
    : FinestraAnteprima(stampante, imp, std::vector<Versamento>{v}, genitore) {}

// The slips are held by value, but the printer and the layout are kept as references, so both must
// outlive the window.
FinestraAnteprima::FinestraAnteprima(QPrinter& stampante, const Impaginazione& imp,
                                     std::vector<Versamento> pagine, QWidget* genitore)
    : QDialog(genitore), m_stampante(stampante), m_imp(imp), m_pagine(std::move(pagine)),
      m_pagina(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName(QStringLiteral("frmAnteprima"));
    setWindowTitle(QStringLiteral("Anteprima di stampa"));
    // The preview's own printer writes nothing: the page is drawn on the preview.
    m_pagina->setOutputFormat(QPrinter::PdfFormat);

    auto* colonna = new QVBoxLayout(this);
    auto* riga = new QHBoxLayout;
    bottoneStampa = bottone(this, riga, "bottoneStampa", QStringLiteral("Stampa"),
                            QStringLiteral("Stampa questo bollettino sulla stampante scelta"));
    bottoneImposta = bottone(this, riga, "bottoneImposta", QStringLiteral("Imposta stampante…"),
                             QStringLiteral("Sceglie la stampante e la carta"));
    riga->addSpacing(24);
    bottoneIngrandisci = bottone(this, riga, "bottoneIngrandisci", QStringLiteral("Ingrandisci"),
                                 QStringLiteral("Ingrandisce la pagina"));
    bottoneRiduci = bottone(this, riga, "bottoneRiduci", QStringLiteral("Riduci"),
                            QStringLiteral("Riduce la pagina"));
    bottonePagina = bottone(this, riga, "bottonePagina", QStringLiteral("Pagina intera"),
                            QStringLiteral("Mostra la pagina intera"));
    riga->addStretch(1);
    bottoneChiudi = bottone(this, riga, "bottoneChiudi", QStringLiteral("Chiudi"),
                            QStringLiteral("Chiude l'anteprima"));
    colonna->addLayout(riga);

    anteprima = new QPrintPreviewWidget(m_pagina.get(), this);
    anteprima->setObjectName(QStringLiteral("anteprima"));
    anteprima->setAccessibleName(QStringLiteral("Anteprima della pagina"));
    anteprima->setAccessibleDescription(
        QStringLiteral("La pagina del bollettino come verrà stampata"));
    anteprima->setZoomMode(QPrintPreviewWidget::FitInView);
    colonna->addWidget(anteprima, 1);

    // Runs each time the widget rebuilds its pages. The signal has no return value, so the outcome
    // is left in m_esito for aggiorna() and esito() to read.
    connect(anteprima, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) {
        StampanteQt pagina(m_stampante, *p, QSizeF(m_imp.larghezza, m_imp.altezza));
        const Modulo modulo = impostazioniStampa::modulo(m_imp);
        m_esito = m_pagine.size() == 1 ? stampaBollettino(pagina, m_imp, m_pagine.front(), modulo)
                                       : stampaPerVersamenti(pagina, m_imp, m_pagine, modulo);
    });
    connect(bottoneStampa, &QPushButton::clicked, this, &FinestraAnteprima::stampaRichiesta);
    connect(bottoneImposta, &QPushButton::clicked, this, &FinestraAnteprima::impostaRichiesta);
    // zoomIn() and zoomOut() take a zoom factor with a default. Connected directly they would
    // receive the bool of clicked() as that factor; the lambdas let the default apply.
    connect(bottoneIngrandisci, &QPushButton::clicked, anteprima, [this] { anteprima->zoomIn(); });
    connect(bottoneRiduci, &QPushButton::clicked, anteprima, [this] { anteprima->zoomOut(); });
    // Zooming leaves the FitInView mode set above; this button goes back to it.
    connect(bottonePagina, &QPushButton::clicked, anteprima, &QPrintPreviewWidget::fitInView);
    connect(bottoneChiudi, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 760);
}

// Defined here because the header only forward-declares QPrinter, and destroying the unique_ptr
// needs the complete type.
FinestraAnteprima::~FinestraAnteprima() = default;

EsitoStampa FinestraAnteprima::aggiorna() {
    // Set to an error before drawing: if the widget never asks for the paint, the caller gets this
    // message and not the success of an earlier drawing.
    m_esito = {EsitoStampa::errore, QStringLiteral("L'anteprima non è stata disegnata.")};
    anteprima->updatePreview(); // draws at once, through paintRequested
    return m_esito;
}

int FinestraAnteprima::pagine() const {
    return anteprima->pageCount();
}

QPageLayout FinestraAnteprima::paginaMostrata() const {
    return m_pagina->pageLayout();
}

FinestraAnteprima* mostraAnteprima(const AmbienteStampa& a, const Impaginazione& imp,
                                   const Versamento& v) {
    return mostraAnteprima(a, imp, std::vector<Versamento>{v});
}

// The window deletes itself when closed, so the caller must neither delete the returned pointer
// nor use it after that.
FinestraAnteprima* mostraAnteprima(const AmbienteStampa& a, const Impaginazione& imp,
                                   const std::vector<Versamento>& pagine) {
    for (const Versamento& v : pagine)
        if (Esito e = controllaConto(v[Campo::conto]); !e) {
            a.dialoghi.avviso(e.motivo);
            return nullptr;
        }
    auto* finestra = new FinestraAnteprima(a.stampante, imp, pagine, a.genitore);
    finestra->setAttribute(Qt::WA_DeleteOnClose);
    // Drawn before it is opened, so a page that fails shows a message and no window. The outcome
    // is a copy, so its text is still valid after the delete.
    if (const EsitoStampa e = finestra->aggiorna(); e.tipo != EsitoStampa::stampato) {
        delete finestra;
        a.dialoghi.avviso(e.messaggio + QStringLiteral("\nL'anteprima non si può mostrare."));
        return nullptr;
    }
    // The lambdas copy `a`, so the callbacks stay usable after this function returns; its printer
    // and dialogs are references and must last as long as the window.
    QObject::connect(finestra, &FinestraAnteprima::stampaRichiesta, finestra, [a] {
        if (a.stampa)
            a.stampa();
    });
    QObject::connect(finestra, &FinestraAnteprima::impostaRichiesta, finestra, [a, finestra] {
        // With no callback, or a set-up that was cancelled, the page stays as drawn.
        if (!a.imposta || !a.imposta())
            return;
        // The page drawn again for the printer just set up; one that cannot be drawn is said.
        if (const EsitoStampa e = finestra->aggiorna(); e.tipo != EsitoStampa::stampato)
            a.dialoghi.avviso(e.messaggio + QStringLiteral("\nL'anteprima non si può mostrare."));
    });
    // open() returns at once, with the window still on screen.
    finestra->open();
    return finestra;
}

void salvaPdf(const AmbienteStampa& a, const Impaginazione& imp, const Versamento& v,
              const QString& proposto) {
    if (Esito e = controllaConto(v[Campo::conto]); !e) {
        a.dialoghi.avviso(e.motivo);
        return;
    }
    const QString file = a.dialoghi.nomeFileSalva(QStringLiteral("Salva bollettino in PDF"),
                                                  QStringLiteral("Documenti PDF (*.pdf)"), proposto,
                                                  QStringLiteral("pdf"));
    if (file.isEmpty())
        return;
    // The title is the file name without its last extension: "marzo.2.pdf" gives "marzo.2".
    StampanteQt pagina(a.stampante, QFileInfo(file).completeBaseName(), file);
    const EsitoStampa e = stampaBollettino(pagina, imp, v, impostazioniStampa::modulo(imp));
    if (e.tipo != EsitoStampa::stampato)
        a.dialoghi.avviso(e.messaggio + QStringLiteral("\nIl file PDF non è stato scritto."));
}

QString nomePdfProposto(const QString& fileBollettino) {
    if (fileBollettino.isEmpty())
        return {};
    // Only the last extension is replaced: "marzo.2.txt" suggests "marzo.2.pdf" in the same
    // folder.
    const QFileInfo f(fileBollettino);
    return f.dir().filePath(f.completeBaseName() + QStringLiteral(".pdf"));
}
