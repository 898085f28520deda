#include "ui/stile.h"

#include <QtMath>

namespace stile {

QFont carattere(double punti, bool grassetto) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(qRound(punti * 96.0 / 72.0));
    // Set explicitly, so that a bold parent (a frame's caption) does not pass it on.
    f.setBold(grassetto);
    f.setItalic(false);
    return f;
}

QFont carattereTitolo(double punti) {
    QFont f = carattere(punti, true);
    f.setWeight(QFont::Black);
    return f;
}

} // namespace stile
