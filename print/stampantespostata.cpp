/*
 * Keeps the shift's unit in step with the scale passed on.
 */
#include "print/stampantespostata.h"

void StampanteSpostata::ScaleMode(int scala) {
    m_mmPerUnita = millimetriPerUnita(scala, m_mmPerUnita);
    m_pagina.ScaleMode(scala);
}
