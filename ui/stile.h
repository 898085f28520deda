#pragma once

#include <QColor>
#include <QFont>

// Fonts and colours shared by the program's windows.
namespace stile {

// The forms' background.
inline const QColor lilla(192, 192, 255);

// The forms are drawn on a grid of 96 logical pixels to the inch (15 twips a pixel), so font
// sizes given in points become pixel sizes on that same grid: text keeps its place in the
// fixed-size boxes whatever the screen's own dpi setting. The classic bitmap sans font of the
// layout does not exist on Linux; Liberation Sans (metric-compatible with Arial, shipped by
// fonts-liberation) stands in for it.
QFont carattere(double punti = 8.25, bool grassetto = false);

// The banner font, a heavy sans: Liberation Sans in its heaviest weight.
QFont carattereTitolo(double punti);

} // namespace stile
