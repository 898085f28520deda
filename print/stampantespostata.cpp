#include "print/stampantespostata.h"

void StampanteSpostata::ScaleMode(int scala) {
    switch (scala) {
    case SCALA_TWIP:
        m_mmPerUnita = 25.4 / 1440;
        break;
    case SCALA_PUNTI:
        m_mmPerUnita = 25.4 / 72;
        break;
    case SCALA_POLLICI:
        m_mmPerUnita = 25.4;
        break;
    case SCALA_MILLIMETRI:
        m_mmPerUnita = 1;
        break;
    case SCALA_CENTIMETRI:
        m_mmPerUnita = 10;
        break;
    default:
        break;
    }
    m_pagina.ScaleMode(scala);
}
