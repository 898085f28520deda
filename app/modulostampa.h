#pragma once

#include "print/comandistampa.h"

#include <QString>

// Loads the printing module that lies beside the program (tarvessi-stampa.so) and finds its
// entry. nullptr, with the reason in `motivo`, when it is missing or unusable. The module stays
// loaded until the program ends.
EntrataStampa caricaModuloStampa(QString& motivo);
