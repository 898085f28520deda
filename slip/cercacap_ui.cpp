#include "slip/cercacap_ui.h"

#include "slip/cercacap.h"
#include "slip/frminf.h"
#include "storage/comuni.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <functional>
#include <utility>

namespace {
const QString suggerimentoProvincia = QStringLiteral(
    "Indicare la provincia di nascita della persona di cui si vuole conoscere il codice "
    "fiscale. Per i nati all'estero indicare la sigla EE.");
const QString suggerimentoComune = QStringLiteral(
    "Indicare il Comune di nascita della persona di cui si vuole conoscere il codice fiscale. "
    "Per i nati all'estero indicare la nazione.");

// Enter moves on from a list, and the list puts its hint in the status bar when it takes the
// focus. Coming back from a popup or from another window is not taking the focus: a hint the
// user may have cleared meanwhile stays cleared. One filter per list, owned by the list: the
// form is touched only on those two events, never while the form is being torn down.
class FiltroLista : public QObject {
public:
    FiltroLista(QComboBox* lista, FrmINF& inf, QString suggerimento,
                std::function<void()> dopoInvio)
        : QObject(lista), m_inf(inf), m_suggerimento(std::move(suggerimento)),
          m_dopoInvio(dopoInvio) {
        lista->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override {
        if (evento->type() == QEvent::FocusIn) {
            const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
            if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
                m_inf.impostaStato(m_suggerimento);
        } else if (evento->type() == QEvent::KeyPress) {
            const int tasto = static_cast<QKeyEvent*>(evento)->key();
            if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
                m_dopoInvio();
                return true;
            }
        }
        return QObject::eventFilter(oggetto, evento);
    }

private:
    FrmINF& m_inf;
    const QString m_suggerimento;
    const std::function<void()> m_dopoInvio;
};

void scegliProvincia(FrmINF& inf, int indice) {
    const QString provincia = inf.province()->itemText(indice);
    QComboBox* comuni = inf.comuni();
    comuni->clear();
    // Each item remembers its province, so the lookup finds this province's row of a name
    // that other provinces hold too.
    for (const QString& nome : comuniDellaProvincia(tabComuni, provincia))
        comuni->addItem(nome, provincia);
    comuni->setCurrentIndex(-1);
}

void scegliComune(FrmINF& inf, int indice) {
    const RecComune* riga = cercaComune(tabComuni, inf.comuni()->itemData(indice).toString(),
                                        inf.comuni()->itemText(indice));
    inf.impostaCampo(Campo::cap, riga ? riga->cap : QString());
    inf.impostaCampo(Campo::localita, riga ? riga->comune : QString());
}
} // namespace

void caricaProvince(FrmINF& inf) {
    inf.province()->clear();
    inf.province()->addItems(elencoProvince(tabComuni));
    inf.province()->setCurrentIndex(-1);
    inf.comuni()->clear();
}

void collegaCercaCap(FrmINF& inf) {
    QComboBox* province = inf.province();
    QComboBox* comuni = inf.comuni();
    province->setEditable(false);
    comuni->setEditable(false);
    new FiltroLista(province, inf, suggerimentoProvincia, [comuni] { comuni->setFocus(); });
    // After a municipality the slip is usually complete: Enter goes on to the one-receipt print
    // button, as Enter in the town field does. It does not press it.
    new FiltroLista(comuni, inf, suggerimentoComune, [&inf] { inf.vaiAllaStampa(); });
    // `activated` is a choice by the user: a click in the popup, an arrow key or a typed letter
    // on the closed list. Refilling the lists from here emits only currentIndexChanged, so a
    // refill is never mistaken for a choice.
    QObject::connect(province, &QComboBox::activated, &inf,
                     [&inf](int indice) { scegliProvincia(inf, indice); });
    QObject::connect(comuni, &QComboBox::activated, &inf,
                     [&inf](int indice) { scegliComune(inf, indice); });
}
