#include "app/collegamenti.h"
#include "app/frmmdi.h"
#include "print/anteprima.h"
#include "print/stampa.h"
#include "print/stampanteqt.h"
#include "slip/frminf.h"
#include "slipfiles/filebollettino_ui.h"
#include "ui/dialoghi.h"

#include <QAction>
#include <QPushButton>

namespace {
enum class Avvio { bottone, menu };

// The menu commands first show the printer set-up and then end silently on any failure but the
// account check and a document the printer or its queue refused: a refused job must never
// pass for a printed slip. The buttons print on the printer as it is and say what went wrong.
void stampa(FrmMDI& mdi, FrmINF& inf, const Impaginazione& imp, const QString& titolo,
            Avvio avvio) {
    if (avvio == Avvio::menu && !mdi.impostaStampante())
        return;
    StampanteQt pagina(mdi.stampante(), titolo);
    const EsitoStampa esito = stampaBollettino(pagina, imp, inf.versamento());
    switch (esito.tipo) {
    case EsitoStampa::stampato:
        break;
    case EsitoStampa::contoRifiutato:
        mdi.dialoghi().avviso(esito.messaggio);
        break;
    case EsitoStampa::errore:
        if (avvio == Avvio::bottone)
            mdi.dialoghi().avviso(esito.messaggio +
                                  QStringLiteral("\nIl bollettino non è stato stampato."));
        break;
    case EsitoStampa::rifiutato:
        mdi.dialoghi().avviso(esito.messaggio +
                              QStringLiteral("\nIl bollettino non è stato stampato."));
        break;
    }
}
} // namespace

void collegaStampa(FrmMDI& mdi, FrmINF& inf) {
    auto una = [&mdi, &inf](Avvio avvio) {
        stampa(mdi, inf, impaginazioneUnaRicevuta(), QStringLiteral("Bollettino ad una ricevuta"),
               avvio);
    };
    auto due = [&mdi, &inf](Avvio avvio) {
        stampa(mdi, inf, impaginazioneDueRicevute(), QStringLiteral("Bollettino a due ricevute"),
               avvio);
    };
    QObject::connect(inf.Command3, &QPushButton::clicked, &inf, [una] { una(Avvio::bottone); });
    QObject::connect(inf.Command1, &QPushButton::clicked, &inf, [due] { due(Avvio::bottone); });
    QObject::connect(mdi.mnumstampa1, &QAction::triggered, &inf, [una] { una(Avvio::menu); });
    QObject::connect(mdi.mnumstampa2, &QAction::triggered, &inf, [due] { due(Avvio::menu); });

    // Preview and PDF file, of either layout. The preview's "Stampa" is the form's button.
    auto ambiente = [&mdi](std::function<void()> stampa) {
        return AmbienteStampa{mdi.stampante(), mdi.dialoghi(), &mdi,
                              [&mdi] { return mdi.impostaStampante(); }, std::move(stampa)};
    };
    auto fileBollettino = [&mdi] {
        const auto* f = mdi.findChild<FileBollettino*>(QStringLiteral("fileBollettino"));
        return f ? nomePdfProposto(f->fileCorrente) : QString();
    };
    QObject::connect(mdi.mnufanteprima1, &QAction::triggered, &inf, [=, &inf] {
        mostraAnteprima(ambiente([una] { una(Avvio::bottone); }), impaginazioneUnaRicevuta(),
                        inf.versamento());
    });
    QObject::connect(mdi.mnufanteprima2, &QAction::triggered, &inf, [=, &inf] {
        mostraAnteprima(ambiente([due] { due(Avvio::bottone); }), impaginazioneDueRicevute(),
                        inf.versamento());
    });
    QObject::connect(mdi.mnufpdf1, &QAction::triggered, &inf, [=, &inf] {
        salvaPdf(ambiente({}), impaginazioneUnaRicevuta(), inf.versamento(), fileBollettino());
    });
    QObject::connect(mdi.mnufpdf2, &QAction::triggered, &inf, [=, &inf] {
        salvaPdf(ambiente({}), impaginazioneDueRicevute(), inf.versamento(), fileBollettino());
    });
}
