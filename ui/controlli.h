#pragma once

#include <QLabel>
#include <QPushButton>
#include <functional>

// Two controls of the slip form that Qt has not quite as the form needs them, and how they tell
// a key held down from a new press.

class QKeyEvent;

// Whether a key press is a key held down and repeating, not a new press: the window system
// marks it so, the key is still down (no release since its last press: some X servers repeat
// presses alone), or it comes at the very instant of that key's last release (a repeat whose
// mark got lost while the program was busy, as Qt on X11 loses it behind a print). One
// press, one action: a repeating key never presses a button or runs a command a second time.
// Keys are followed application-wide from the first call of seguiTasti().
void seguiTasti();
bool tastoRipetuto(const QKeyEvent* evento);

// A push button whose caption wraps over several lines, as the form's tall narrow buttons need
// ("Carica dati creati da altri programmi" in 73 pixels). Enter presses it as Space does, and it
// shows when it has the focus: outside a dialog Qt does neither, and the keyboard alone leads
// here (Enter in the last field of the slip gives the focus to the print button).
class BottoneACapo : public QPushButton {
public:
    BottoneACapo(const QString& testo, QWidget* genitore) : QPushButton(testo, genitore) {}

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* evento) override;
};

// A picture in the tab order (the logo, the slip): it shows when it has the focus, as the
// buttons do, and the slip picture opens a field on Enter or Space. With every box closed, that
// is the keyboard's way back into the slip.
class ImmagineAFuoco : public QLabel {
public:
    explicit ImmagineAFuoco(QWidget* genitore) : QLabel(genitore) {}
    std::function<void()> allaPressione;

protected:
    void paintEvent(QPaintEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
};
