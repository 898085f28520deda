#include "app/collegamenti.h"
#include "app/frmmdi.h"
#include "print/calibrazione_ui.h"
#include "print/impostazionistampa.h"
#include "print/soggetti.h"
#include "print/stampa.h"
#include "print/stampanteqt.h"
#include "slip/frminf.h"
#include "ui/dialoghi.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QProgressDialog>

namespace {
void avvisaErrore(FrmMDI& mdi, const EsitoStampa& esito, const QString& nulla) {
    switch (esito.tipo) {
    case EsitoStampa::stampato:
    case EsitoStampa::annullato: // the user's own choice: nothing to say
        break;
    case EsitoStampa::contoRifiutato:
        mdi.dialoghi().avviso(esito.messaggio);
        break;
    case EsitoStampa::errore:
        mdi.dialoghi().avviso(esito.messaggio + u'\n' + nulla);
        break;
    }
}

// The test page on the printer the user picks, with the shift in the dialog's boxes.
void stampaProva(FrmMDI& mdi, const Impaginazione& imp, const Modulo& modulo) {
    if (!mdi.impostaStampante())
        return;
    StampanteQt pagina(mdi.stampante(), QStringLiteral("Prova di calibrazione"));
    avvisaErrore(mdi, stampaProvaCalibrazione(pagina, imp, modulo),
                 QStringLiteral("La pagina di prova non è stata stampata."));
}

void calibra(FrmMDI& mdi) {
    DlgCalibrazione dlg(
        [&mdi](const Impaginazione& imp, const Modulo& modulo) { stampaProva(mdi, imp, modulo); },
        &mdi);
    dlg.exec();
}

void stampaPerOgniSoggetto(FrmMDI& mdi, FrmINF& inf, const Impaginazione& imp,
                           const QString& titolo) {
    QStringList voci;
    if (const QAbstractItemModel* elenco = inf.lstElenco->model())
        for (int i = 0; i < elenco->rowCount(); ++i)
            voci << elenco->index(i, 0).data().toString();
    std::vector<Soggetto> soggetti;
    if (Esito e = soggettiInElenco(voci, soggetti); !e) {
        mdi.dialoghi().avviso(e.motivo);
        return;
    }
    if (soggetti.empty()) {
        mdi.dialoghi().avviso(ELENCO_SOGGETTI_VUOTO);
        return;
    }
    // The account is checked once, before the printer is even asked for.
    if (Esito e = controllaConto(inf.versamento()[Campo::conto]); !e) {
        mdi.dialoghi().avviso(e.motivo);
        return;
    }
    if (!mdi.impostaStampante())
        return;

    const int totale = static_cast<int>(soggetti.size());
    QProgressDialog avanzamento(QStringLiteral("Stampa dei bollettini in corso…"),
                                QStringLiteral("Annulla"), 0, totale, &mdi);
    avanzamento.setObjectName(QStringLiteral("avanzamentoPerOgni"));
    avanzamento.setWindowTitle(QStringLiteral("Stampa per ogni soggetto"));
    avanzamento.setWindowModality(Qt::WindowModal);
    avanzamento.setMinimumDuration(500); // a short list prints without a window flashing by
    avanzamento.setAutoReset(false);
    avanzamento.setAutoClose(false);
    avanzamento.setValue(0);

    StampanteQt pagina(mdi.stampante(), titolo);
    const EsitoStampa esito = stampaPerSoggetti(
        pagina, imp, inf.versamento(), soggetti, impostazioniStampa::modulo(imp),
        [&avanzamento](int fatte, int tutte) {
            avanzamento.setLabelText(
                QStringLiteral("Bollettino %1 di %2").arg(std::min(fatte + 1, tutte)).arg(tutte));
            avanzamento.setValue(fatte);
            QApplication::processEvents();
            return !avanzamento.wasCanceled();
        });
    avanzamento.close();
    avvisaErrore(mdi, esito, QStringLiteral("Nessun bollettino è stato stampato."));
}
} // namespace

void collegaModulo(FrmMDI& mdi, FrmINF& inf) {
    mdi.mnufprestampato->setChecked(impostazioniStampa::prestampato());
    QObject::connect(mdi.mnufprestampato, &QAction::toggled, &inf,
                     [](bool attivo) { impostazioniStampa::impostaPrestampato(attivo); });
    QObject::connect(mdi.mnufcalibrazione, &QAction::triggered, &inf, [&mdi] { calibra(mdi); });
    QObject::connect(mdi.mnufperogni1, &QAction::triggered, &inf, [&mdi, &inf] {
        stampaPerOgniSoggetto(mdi, inf, impaginazioneUnaRicevuta(),
                              QStringLiteral("Bollettini ad una ricevuta"));
    });
    QObject::connect(mdi.mnufperogni2, &QAction::triggered, &inf, [&mdi, &inf] {
        stampaPerOgniSoggetto(mdi, inf, impaginazioneDueRicevute(),
                              QStringLiteral("Bollettini a due ricevute"));
    });
}
