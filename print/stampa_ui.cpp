#include "print/stampa_ui.h"

#include "print/sceltastampante.h"
#include "print/stampa.h"
#include "print/stampanteqt.h"
#include "slip/frminf.h"
#include "ui/dialoghi.h"

#include <QPushButton>

namespace {
void stampa(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta, const Impaginazione& imp,
            const QString& titolo, AvvioStampa avvio) {
    if (avvio == AvvioStampa::menu && !scelta.imposta())
        return;
    StampanteQt pagina(scelta.stampante(), titolo);
    const EsitoStampa esito = stampaBollettino(pagina, imp, inf.versamento());
    switch (esito.tipo) {
    case EsitoStampa::stampato:
        break;
    case EsitoStampa::contoRifiutato:
        dialoghi.avviso(esito.messaggio);
        break;
    case EsitoStampa::errore:
        if (avvio == AvvioStampa::bottone)
            dialoghi.avviso(esito.messaggio +
                            QStringLiteral("\nIl bollettino non è stato stampato."));
        break;
    }
}
} // namespace

void stampaUnaRicevuta(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta,
                       AvvioStampa avvio) {
    stampa(inf, dialoghi, scelta, impaginazioneUnaRicevuta(),
           QStringLiteral("Bollettino ad una ricevuta"), avvio);
}

void stampaDueRicevute(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta,
                       AvvioStampa avvio) {
    stampa(inf, dialoghi, scelta, impaginazioneDueRicevute(),
           QStringLiteral("Bollettino a due ricevute"), avvio);
}

void collegaStampa(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta) {
    FrmINF* f = &inf;
    Dialoghi* d = &dialoghi;
    SceltaStampante* s = &scelta;
    QObject::connect(inf.Command3, &QPushButton::clicked, f,
                     [f, d, s] { stampaUnaRicevuta(*f, *d, *s, AvvioStampa::bottone); });
    QObject::connect(inf.Command1, &QPushButton::clicked, f,
                     [f, d, s] { stampaDueRicevute(*f, *d, *s, AvvioStampa::bottone); });
}
