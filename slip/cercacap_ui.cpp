#include "app/collegamenti.h"

void collegaCercaCap(FrmMDI&, FrmINF&) {}
void caricaProvince(FrmINF&) {}
