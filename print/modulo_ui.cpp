/*
 * Prints the calibration page and the batch for the payer list, and provides the progress window
 * and the error message that go with a print. Both prints let SceltaStampante settle the printer
 * first, then check queue, file and paper, and only then open the document. The outcome goes to
 * avvisaErrore, and only a completed print reports back to SceltaStampante. The batch runs on the
 * calling thread inside conAvanzamento, whose callback both shows the progress and carries the
 * user's stop.
 */
#include "print/modulo_ui.h"

#include "print/calibrazione_ui.h"
#include "print/comandistampa.h"
#include "print/impostazionistampa.h"
#include "print/sceltastampante.h"
#include "print/soggetti.h"
#include "print/stampa.h"
#include "print/stampanteqt.h"
#include "slip/frminf.h"
#include "ui/dialoghi.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QListView>
#include <QProgressDialog>
#include <QScreen>
#include <algorithm>

namespace {
// The test page on the printer the user picks, with the shift in the dialog's boxes.
void stampaProva(Dialoghi& dialoghi, SceltaStampante& scelta, const Impaginazione& imp,
                 const Modulo& modulo) {
    // Lower case because SceltaStampante puts it after a colon; the capitalised twin below starts
    // a line of its own in avvisaErrore.
    const QString nonStampata = QStringLiteral("la pagina di prova non è stata stampata.");
    // The order matters: the dialog may change the printer, and `pronta` judges the printer as
    // chosen. A false from either ends the command with no further message here.
    if (!scelta.impostaPerStampare(nonStampata) || !scelta.pronta(imp, nonStampata))
        return;
    StampanteQt pagina(scelta.stampante(), QStringLiteral("Prova di calibrazione"));
    const EsitoStampa esito = stampaProvaCalibrazione(pagina, imp, modulo);
    avvisaErrore(dialoghi, esito, QStringLiteral("La pagina di prova non è stata stampata."));
    if (esito.tipo == EsitoStampa::stampato)
        scelta.stampato();
}
} // namespace

void avvisaErrore(Dialoghi& dialoghi, const EsitoStampa& esito, const QString& nulla) {
    // There is no default case, so a compiler with switch warnings on points here when an outcome
    // is added.
    switch (esito.tipo) {
    case EsitoStampa::stampato:
    case EsitoStampa::annullato: // the user's own choice: nothing to say
        break;
    case EsitoStampa::contoRifiutato:
        dialoghi.avviso(esito.messaggio);
        break;
    case EsitoStampa::errore:
    case EsitoStampa::rifiutato:
        dialoghi.avviso(esito.messaggio + u'\n' + nulla);
        break;
    }
}

void calibraStampante(QWidget* padre, Dialoghi& dialoghi, SceltaStampante& scelta) {
    // Capturing by reference holds because exec() returns only once the dialog is closed, and
    // `dlg` ends with this function.
    DlgCalibrazione dlg(
        [&dialoghi, &scelta](const Impaginazione& imp, const Modulo& modulo) {
            stampaProva(dialoghi, scelta, imp, modulo);
        },
        padre);
    dlg.exec();
}

void stampaPerOgniSoggetto(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta,
                           Ricevute ricevute) {
    // Keep this a reference: the calibration is looked up by the layout's address, so a copy of
    // the two-receipt layout would get the shift saved for the one-receipt one.
    const Impaginazione& imp =
        ricevute == Ricevute::una ? impaginazioneUnaRicevuta() : impaginazioneDueRicevute();
    const QString titolo = ricevute == Ricevute::una ? QStringLiteral("Bollettini ad una ricevuta")
                                                     : QStringLiteral("Bollettini a due ricevute");
    QStringList voci;
    if (const QAbstractItemModel* elenco = inf.elenco(Archivio::esecutori)->model())
        for (int i = 0; i < elenco->rowCount(); ++i)
            voci << elenco->index(i, 0).data().toString();
    std::vector<Soggetto> soggetti;
    // A failed conversion and an empty result are separate cases, each with its own message, and
    // both stop before the printer dialog opens.
    if (Esito e = soggettiInElenco(voci, soggetti); !e) {
        dialoghi.avviso(e.motivo);
        return;
    }
    if (soggetti.empty()) {
        dialoghi.avviso(ELENCO_SOGGETTI_VUOTO);
        return;
    }
    // The account is checked once, before the printer is even asked for.
    if (Esito e = controllaConto(inf.versamento()[Campo::conto]); !e) {
        dialoghi.avviso(e.motivo);
        return;
    }
    const QString nessuno = QStringLiteral("nessun bollettino è stato stampato.");
    if (!scelta.impostaPerStampare(nessuno) || !scelta.pronta(imp, nessuno))
        return;

    const int totale = static_cast<int>(soggetti.size());
    StampanteQt pagina(scelta.stampante(), titolo);
    const EsitoStampa esito = conAvanzamento(
        inf.window(), QStringLiteral("avanzamentoPerOgni"),
        QStringLiteral("Stampa per ogni soggetto"), totale, [&](const Avanzamento& avanzamento) {
            return stampaPerSoggetti(pagina, imp, inf.versamento(), soggetti,
                                     impostazioniStampa::modulo(imp), avanzamento);
        });
    avvisaErrore(dialoghi, esito, QStringLiteral("Nessun bollettino è stato stampato."));
    // A batch that went through says so: the printer may be in another room.
    if (esito.tipo == EsitoStampa::stampato) {
        // For 12 slips this reads "Stampati 12 bollettini.", or "Inviati 12 bollettini…" when the
        // queue is stopped. It is set here because `stampato` does nothing without a status
        // callback, and passed on so that the text `stampato` builds still begins with the count.
        const QString quanti = scelta.inviati(totale);
        inf.impostaStato(quanti);
        scelta.stampato(quanti);
    }
}

// Calls `lavoro` once and returns its outcome unchanged; a stop takes effect only when `lavoro`
// calls the progress function and heeds its false.
EsitoStampa conAvanzamento(QWidget* padre, const QString& nome, const QString& titolo, int totale,
                           const std::function<EsitoStampa(const Avanzamento&)>& lavoro) {
    QProgressDialog avanzamento(QStringLiteral("Stampa dei bollettini in corso…"),
                                QStringLiteral("Annulla"), 0, totale, padre);
    avanzamento.setObjectName(nome);
    avanzamento.setWindowTitle(titolo);
    // The window manager draws the title beside its own buttons, in a font of its own that is
    // often larger and bold: a window as narrow as its label shows "Stamp… getto". Room for the
    // whole title and three buttons, within the screen.
    const int perIlTitolo = avanzamento.fontMetrics().horizontalAdvance(titolo) * 3 / 2 +
                            avanzamento.fontMetrics().height() * 8;
    // With a title 200 pixels wide and a font 20 high, perIlTitolo is 300 + 160 = 460. The screen
    // limit comes last and wins: on a screen 480 wide the window gets 432.
    int larghezza = std::max(avanzamento.sizeHint().width(), perIlTitolo);
    if (padre && padre->screen())
        larghezza = std::min(larghezza, padre->screen()->availableGeometry().width() * 9 / 10);
    avanzamento.setMinimumWidth(larghezza);
    // Events are processed during the batch, so the parent window must not take input while this
    // one is shown: the user could otherwise start another command halfway.
    avanzamento.setWindowModality(Qt::WindowModal);
    avanzamento.setMinimumDuration(500); // a short list prints without a window flashing by
    // By default the window would reset and hide on reaching the total; with both off it stays
    // until the close() below, after `lavoro` has returned.
    avanzamento.setAutoReset(false);
    avanzamento.setAutoClose(false);
    avanzamento.setValue(0);
    const EsitoStampa esito = lavoro([&avanzamento](int fatte, int tutte) {
        // `fatte` counts finished slips and the label names the one in progress: 0 of 12 shows
        // "Bollettino 1 di 12", and at 12 the minimum keeps it from showing 13.
        avanzamento.setLabelText(
            QStringLiteral("Bollettino %1 di %2").arg(std::min(fatte + 1, tutte)).arg(tutte));
        avanzamento.setValue(fatte);
        // The work holds this thread, so a click on "Annulla" is delivered only while events are
        // processed; it has to come before wasCanceled() is read.
        QApplication::processEvents();
        return !avanzamento.wasCanceled();
    });
    // The outcome is already stored, so closing the window cannot turn a finished batch into a
    // stopped one.
    avanzamento.close();
    return esito;
}
