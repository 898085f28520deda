#include "app/collegamenti.h"
#include "app/frmmdi.h"
#include "slip/cercacap.h"
#include "slip/frminf.h"
#include "storage/comuni.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {
const QString suggerimentoProvincia = QStringLiteral(
    "Indicare la provincia di nascita della persona di cui si vuole conoscere il codice "
    "fiscale. Per i nati all'estero indicare la sigla EE.");
const QString suggerimentoComune = QStringLiteral(
    "Indicare il Comune di nascita della persona di cui si vuole conoscere il codice fiscale. "
    "Per i nati all'estero indicare la nazione.");

// Enter moves on from the two lists, and each list puts its hint in the status bar when it
// takes the focus. Coming back from a popup or from another window is not taking the focus:
// the hint the user may have cleared meanwhile stays cleared.
class FiltroCercaCap : public QObject {
public:
    explicit FiltroCercaCap(FrmINF& inf) : QObject(&inf), m_inf(inf) {}

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override {
        const bool provincia = oggetto == m_inf.Combo2;
        if (evento->type() == QEvent::FocusIn) {
            const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
            if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
                m_inf.impostaStato(provincia ? suggerimentoProvincia : suggerimentoComune);
        } else if (evento->type() == QEvent::KeyPress) {
            const int tasto = static_cast<QKeyEvent*>(evento)->key();
            if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
                // After a municipality the slip is usually complete: on to the one-receipt
                // print button, as Enter in the town field does. It is not pressed.
                (provincia ? static_cast<QWidget*>(m_inf.Combo3) : m_inf.Command3)->setFocus();
                return true;
            }
        }
        return QObject::eventFilter(oggetto, evento);
    }

private:
    FrmINF& m_inf;
};

void scegliProvincia(FrmINF& inf, int indice) {
    const QString provincia = inf.Combo2->itemText(indice);
    QComboBox* comuni = inf.Combo3;
    comuni->clear();
    // Each item remembers its province, so the lookup finds this province's row of a name
    // that other provinces hold too.
    for (const QString& nome : comuniDellaProvincia(tabComuni, provincia))
        comuni->addItem(nome, provincia);
    comuni->setCurrentIndex(-1);
}

void scegliComune(FrmINF& inf, int indice) {
    const RecComune* riga = cercaComune(tabComuni, inf.Combo3->itemData(indice).toString(),
                                        inf.Combo3->itemText(indice));
    inf.impostaCampo(Campo::cap, riga ? riga->cap : QString());
    inf.impostaCampo(Campo::localita, riga ? riga->comune : QString());
}
} // namespace

void caricaProvince(FrmINF& inf) {
    inf.Combo2->clear();
    inf.Combo2->addItems(elencoProvince(tabComuni));
    inf.Combo2->setCurrentIndex(-1);
    inf.Combo3->clear();
}

void collegaCercaCap(FrmMDI&, FrmINF& inf) {
    auto* filtro = new FiltroCercaCap(inf);
    for (QComboBox* lista : {inf.Combo2, inf.Combo3}) {
        lista->setEditable(false);
        lista->installEventFilter(filtro);
    }
    // `activated` is a choice by the user: a click in the popup, an arrow key or a typed letter
    // on the closed list. Refilling the lists from here emits only currentIndexChanged, so a
    // refill is never mistaken for a choice.
    QObject::connect(inf.Combo2, &QComboBox::activated, &inf,
                     [&inf](int indice) { scegliProvincia(inf, indice); });
    QObject::connect(inf.Combo3, &QComboBox::activated, &inf,
                     [&inf](int indice) { scegliComune(inf, indice); });
}
