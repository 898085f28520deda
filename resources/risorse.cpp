#include "resources/risorse.h"

#include <QtGlobal>

void inizializzaRisorse() {
    Q_INIT_RESOURCE(risorse);
}
