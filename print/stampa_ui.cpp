#include "print/stampa_ui.h"

#include "print/anteprima.h"
#include "print/impostazionistampa.h"
#include "print/sceltastampante.h"
#include "print/stampa.h"
#include "print/stampanteqt.h"
#include "slip/frminf.h"
#include "ui/dialoghi.h"

namespace {
const QString NON_STAMPATO = QStringLiteral("il bollettino non è stato stampato.");

// The menu commands first show the printer set-up and then end silently on any failure but the
// account check, the printer's state and a document the printer or its queue refused: a job
// that cannot print, or would only wait in the queue, must never pass for a printed slip. The
// buttons print on the printer as it is and say what went wrong.
void stampa(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta, const Impaginazione& imp,
            const QString& titolo, AvvioStampa avvio) {
    // An amount still open as "1.500" is in no field yet: printing the one before would print
    // what the user no longer sees.
    if (const QString motivo = inf.campoInSospeso(); !motivo.isEmpty()) {
        dialoghi.avviso(motivo + (motivo.endsWith(u'.') ? QString() : QStringLiteral(".")) +
                        QStringLiteral("\nIl bollettino non è stato stampato."));
        return;
    }
    if (avvio == AvvioStampa::menu && !scelta.impostaPerStampare(NON_STAMPATO))
        return;
    const Versamento v = inf.versamento();
    // The account is checked before the printer's state is asked for.
    if (Esito e = controllaConto(v[Campo::conto]); !e) {
        dialoghi.avviso(e.motivo);
        return;
    }
    if (!scelta.pronta(imp, NON_STAMPATO))
        return;
    StampanteQt pagina(scelta.stampante(), titolo);
    const EsitoStampa esito = stampaBollettino(pagina, imp, v, impostazioniStampa::modulo(imp));
    switch (esito.tipo) {
    case EsitoStampa::stampato:
        scelta.stampato(scelta.inviato());
        break;
    case EsitoStampa::annullato:
        break;
    case EsitoStampa::contoRifiutato:
        dialoghi.avviso(esito.messaggio);
        break;
    case EsitoStampa::errore:
        if (avvio == AvvioStampa::bottone)
            dialoghi.avviso(esito.messaggio +
                            QStringLiteral("\nIl bollettino non è stato stampato."));
        break;
    case EsitoStampa::rifiutato:
        dialoghi.avviso(esito.messaggio + QStringLiteral("\nIl bollettino non è stato stampato."));
        break;
    }
}

AmbienteStampa ambiente(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta,
                        std::function<void()> stampa) {
    return AmbienteStampa{scelta.stampante(), dialoghi, inf.window(),
                          [&scelta] { return scelta.imposta(); }, std::move(stampa)};
}

const Impaginazione& impaginazione(Ricevute ricevute) {
    return ricevute == Ricevute::una ? impaginazioneUnaRicevuta() : impaginazioneDueRicevute();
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

void anteprimaDi(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta, Ricevute ricevute) {
    FrmINF* f = &inf;
    Dialoghi* d = &dialoghi;
    SceltaStampante* s = &scelta;
    // The preview's "Stampa" is the form's button.
    auto bottone = [f, d, s, ricevute] {
        if (ricevute == Ricevute::una)
            stampaUnaRicevuta(*f, *d, *s, AvvioStampa::bottone);
        else
            stampaDueRicevute(*f, *d, *s, AvvioStampa::bottone);
    };
    mostraAnteprima(ambiente(inf, dialoghi, scelta, bottone), impaginazione(ricevute),
                    inf.versamento());
}

void pdfDi(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta, Ricevute ricevute,
           const QString& fileBollettino) {
    salvaPdf(ambiente(inf, dialoghi, scelta, {}), impaginazione(ricevute), inf.versamento(),
             nomePdfProposto(fileBollettino));
}
