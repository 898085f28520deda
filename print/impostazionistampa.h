#pragma once

#include "print/stampa.h"

// The user's printing preferences: the pre-printed forms setting and each layout's calibration.
// They live in the program's settings file (~/.config/tarvessi/tarvessi.conf), never in the
// record files of the data folder.
namespace impostazioniStampa {

// A calibration shift in tenths of a millimetre, to the right and downwards.
struct Spostamento {
    int decimiX = 0;
    int decimiY = 0;
    bool operator==(const Spostamento&) const = default;
};
// The largest shift either way: a printer that is further out needs mending, not calibrating.
inline constexpr int MAX_DECIMI = 200;

bool prestampato();
void impostaPrestampato(bool attivo);
Spostamento spostamento(const Impaginazione& imp);
void impostaSpostamento(const Impaginazione& imp, Spostamento s);
// The preferences for a print with that layout.
Modulo modulo(const Impaginazione& imp);

} // namespace impostazioniStampa
