#include "ui/controlli.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

void BottoneACapo::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opzioni;
    initStyleOption(&opzioni);
    opzioni.text.clear();
    p.drawControl(QStyle::CE_PushButton, opzioni);
    const QRect r = style()->subElementRect(QStyle::SE_PushButtonContents, &opzioni, this);
    p.drawItemText(r.adjusted(1, 0, -1, 0), Qt::AlignCenter | Qt::TextWordWrap, palette(),
                   isEnabled(), text(), QPalette::ButtonText);
    if (hasFocus()) {
        // The style draws its focus mark only after Tab, and faintly: a frame in the
        // selection colour, which stands out on a light and on a dark button alike.
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
    }
}

void BottoneACapo::keyPressEvent(QKeyEvent* evento) {
    // Not a held key: Enter kept down in the last field would go on to print.
    const bool invio = evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
    if (invio && !evento->isAutoRepeat() &&
        (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(evento);
}

void ImmagineAFuoco::paintEvent(QPaintEvent* evento) {
    QLabel::paintEvent(evento);
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void ImmagineAFuoco::keyPressEvent(QKeyEvent* evento) {
    const int tasto = evento->key();
    const bool premuto =
        tasto == Qt::Key_Return || tasto == Qt::Key_Enter || tasto == Qt::Key_Space;
    // Only a key pressed on the picture itself: an edit box over it passes up the Enter it
    // does not use, after Enter has already moved to the next field.
    if (allaPressione && premuto && hasFocus() &&
        (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        allaPressione();
        return;
    }
    QLabel::keyPressEvent(evento);
}
