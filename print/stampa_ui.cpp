#include "app/collegamenti.h"
#include "app/frmmdi.h"
#include "print/impostazionistampa.h"
#include "print/stampa.h"
#include "print/stampanteqt.h"
#include "slip/frminf.h"
#include "ui/dialoghi.h"

#include <QAction>
#include <QPushButton>

namespace {
enum class Avvio { bottone, menu };

// The menu commands first show the printer set-up and then end silently on any failure but the
// account check; the buttons print on the printer as it is and say what went wrong.
void stampa(FrmMDI& mdi, FrmINF& inf, const Impaginazione& imp, const QString& titolo,
            Avvio avvio) {
    if (avvio == Avvio::menu && !mdi.impostaStampante())
        return;
    StampanteQt pagina(mdi.stampante(), titolo);
    const EsitoStampa esito =
        stampaBollettino(pagina, imp, inf.versamento(), impostazioniStampa::modulo(imp));
    switch (esito.tipo) {
    case EsitoStampa::stampato:
    case EsitoStampa::annullato:
        break;
    case EsitoStampa::contoRifiutato:
        mdi.dialoghi().avviso(esito.messaggio);
        break;
    case EsitoStampa::errore:
        if (avvio == Avvio::bottone)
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
}
