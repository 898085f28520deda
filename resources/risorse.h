#pragma once

#include <QIcon>
#include <QPixmap>

// The program's pictures, drawn by tools/schermo and kept as raw pixels in the Qt resources:
// decoding a PNG would make Qt load and ask every image-format plugin first, a cost paid at
// every start-up.
inline constexpr int LARGHEZZA_BOLLETTINO = 525; // the slip behind the slip form, 8-bit grey
inline constexpr int ALTEZZA_BOLLETTINO = 399;
inline constexpr int LATO_ICONA = 32; // the icon, ARGB, in the 16 colours of the VGA palette

// The pictures live in the static library tarvessi_ui; registering them by hand keeps the
// linker from dropping them from the program and the tests.
void inizializzaRisorse();

// Each picture also exists with twice the pixels. `rapporto` is the device pixel ratio to draw
// for; by default the highest of the screens. From 1.5 up the double picture is taken, with its
// device pixel ratio set to 2, so it shows at the same logical size, sharp.
QPixmap immagineBollettino(qreal rapporto = 0);
QPixmap immagineIcona(qreal rapporto = 0);
// The program's icon at both sizes, for the window system to choose from.
QIcon iconaProgramma();
