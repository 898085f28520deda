#pragma once

#include "slip/versamento.h"

#include <QClipboard>
#include <QObject>
#include <functional>

class FrmINF;
class QContextMenuEvent;
class QInputMethodEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;

// Editing the slip in place. A click on a value (or Enter, Down and Up from the neighbouring
// field) opens the field's edit box over its label, holding the value all selected; when the box
// loses the focus its text becomes the value again and the box hides. A message box, a menu or
// another window taking the activation is not a loss of focus: the open box stays open.
//
// Every way text reaches a box goes through the field's rules before the box changes: typed keys
// (filtraCarattere), characters from an input method (filtraImmissione), pastes from the keys,
// the box's menu and the middle button, and drops (inserisci).
//
// The form owns the labels and boxes; this class watches them through an event filter and reads
// and writes the values through the form.
class ModificaCampi : public QObject {
public:
    explicit ModificaCampi(FrmINF& inf);

    // Starts watching a field's label and box (nullptr for a field without a box).
    void segui(QLabel* etichetta, QLineEdit* casella);

    // Enter, Down and Up move between the fields before any character filter of a box sees the
    // key (the amount's filter is installed later, by collegaImporto): a filter installed again
    // runs first.
    void mettiTastiInTesta();

    // Opens a field: its box shows over the label with the label's value, selected, and takes
    // the focus. A field that is already open is left as it is.
    void apri(Campo c);
    // Opens the field opened last (at first the account number).
    void apriUltimo() { apri(static_cast<Campo>(m_ultimo)); }
    // The field open with its hint in the status bar, whether or not the window system has
    // already given our window the keyboard.
    void apriSubito(Campo c);

    // The field whose box is open, -1 when none.
    int aperto() const { return m_aperto; }

    void confermaCampoAperto();
    // Why a box that shows cannot close on its text, or empty text.
    QString inSospeso() const;
    void chiudiSenzaScrivere();

    // The system beep, for keys and pasted text the fields refuse (the status bar says why).
    void impostaBeep(std::function<void()> beep) { m_beep = std::move(beep); }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    QLabel* etichetta(int i) const;
    QLineEdit* casella(int i) const;
    int indiceCasella(const QObject* o) const;
    int indiceEtichetta(const QObject* o) const;
    bool eventoCasella(int i, QEvent* evento);

    // Why the open box cannot close on its text, or empty text.
    QString motivoPerNonChiudere(int i) const;
    void entraCasella(int i);
    void esceCasella(int i);
    void tastoGiu(int i, QKeyEvent* evento);
    bool filtraCarattere(int i, QKeyEvent* evento);
    bool filtraImmissione(int i, QInputMethodEvent* evento);
    void incolla(int i, QClipboard::Mode modo);
    void inserisci(int i, const QString& testo);
    // What of `testo`, put over the selection or at the caret, the field takes; `motivo` says
    // why what it refuses is refused.
    QString ammesso(int i, const QString& testo, QString& motivo) const;
    void mostraMenu(int i, QContextMenuEvent* evento);
    void rifiuta(const QString& motivo);
    void togliMotivo(int i);
    void suona();

    FrmINF& m_inf;
    int m_aperto = -1;            // the field whose box is open, -1 when none
    int m_ultimo = 0;             // the field opened last: Enter on the slip picture opens it
    QString m_valoreAllApertura;  // the open field's value when its box opened
    bool m_scartaUscita = false;  // closing a box without writing it back
    bool m_motivoInVista = false; // the status bar says why a key or a paste was refused
    std::function<void()> m_beep;
};
