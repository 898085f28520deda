/*
 * Carries out the print commands by handing each one to the function that does the work, with the
 * same form, dialogs and SceltaStampante, so that they share one printer choice. Those that print,
 * preview, save or set up go through one guard, which drops a request arriving while another runs.
 * The object holds references and a bare window pointer, so the form, the dialogs and the window
 * must outlive it. creaComandiStampa makes it, and the C entry does so with Qt's printer dialog
 * and passes ownership on.
 */
#include "print/comandistampa.h"
#include "print/dafoglio_ui.h"
#include "print/dialogostampante.h"
#include "print/modulo_ui.h"
#include "print/sceltastampante.h"
#include "print/stampa_ui.h"
#include "slip/frminf.h"

#include <QScopeGuard>

namespace {
// The commands on the program's one printer choice.
class ComandiStampaQt : public ComandiStampa {
public:
    // The status callback captures `inf` by reference to the form itself, not to the parameter, so
    // it stays valid for as long as the form lives.
    ComandiStampaQt(FrmINF& inf, Dialoghi& dialoghi, DialogoStampante dialogo, QWidget* finestra)
        : m_inf(inf), m_dialoghi(dialoghi), m_finestra(finestra),
          m_scelta(dialoghi, std::move(dialogo),
                   [&inf](const QString& testo) { inf.impostaStato(testo); }) {}

    void stampa(Ricevute ricevute, AvvioStampa avvio) override {
        unoAllaVolta([&] {
            if (ricevute == Ricevute::una)
                stampaUnaRicevuta(m_inf, m_dialoghi, m_scelta, avvio);
            else
                stampaDueRicevute(m_inf, m_dialoghi, m_scelta, avvio);
        });
    }
    void anteprima(Ricevute ricevute) override {
        unoAllaVolta([&] { anteprimaDi(m_inf, m_dialoghi, m_scelta, ricevute); });
    }
    void salvaPdf(Ricevute ricevute, const QString& fileBollettino) override {
        unoAllaVolta([&] { pdfDi(m_inf, m_dialoghi, m_scelta, ricevute, fileBollettino); });
    }
    void perOgniSoggetto(Ricevute ricevute) override {
        unoAllaVolta([&] { stampaPerOgniSoggetto(m_inf, m_dialoghi, m_scelta, ricevute); });
    }
    void daFoglio() override {
        unoAllaVolta([&] { bollettiniDaFoglio(m_inf, m_dialoghi, m_scelta); });
    }
    void calibra() override {
        unoAllaVolta([&] { calibraStampante(m_finestra, m_dialoghi, m_scelta); });
    }
    void imposta() override {
        unoAllaVolta([&] { m_scelta.imposta(); });
    }
    // Kept out of unoAllaVolta, which would silently drop the callback if a command were in
    // progress.
    void usaFileBollettino(std::function<QString()> fileInUso) override {
        m_scelta.usaFileBollettino(std::move(fileInUso));
    }

private:
    // One command at a time: a request that comes while one is being prepared (a key still
    // repeating while a question, the set-up or a progress window is open) is no new one.
    template <typename F> void unoAllaVolta(F&& comando) {
        if (m_inCorso)
            return;
        m_inCorso = true;
        // Clears the flag on every way out of `comando`, exceptions included; left set, it would
        // make each later command return at once.
        const auto fine = qScopeGuard([this] { m_inCorso = false; });
        comando();
    }

    bool m_inCorso = false;
    FrmINF& m_inf;
    Dialoghi& m_dialoghi;
    QWidget* m_finestra;
    SceltaStampante m_scelta;
};
} // namespace

std::unique_ptr<ComandiStampa> creaComandiStampa(FrmINF& inf, Dialoghi& dialoghi,
                                                 DialogoStampante dialogoStampante,
                                                 QWidget* finestra) {
    return std::make_unique<ComandiStampaQt>(inf, dialoghi, std::move(dialogoStampante), finestra);
}

extern "C" Q_DECL_EXPORT ComandiStampa* tarvessi_comandi_stampa(FrmINF& inf, Dialoghi& dialoghi,
                                                                QWidget* finestra) {
    auto dialogo = [finestra](QPrinter& stampante, const QString& pdfProposto) {
        return dialogoImpostaStampante(stampante, pdfProposto, finestra);
    };
    // The unique_ptr must let go here, or it would destroy the commands before the caller received
    // them.
    return creaComandiStampa(inf, dialoghi, dialogo, finestra).release();
}
