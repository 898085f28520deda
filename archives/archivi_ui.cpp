#include "app/collegamenti.h"

void collegaArchivi(FrmMDI&, FrmINF&) {}
void caricaElenchi(FrmINF&) {}
