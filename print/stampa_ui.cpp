#include "app/collegamenti.h"

void collegaStampa(FrmMDI&, FrmINF&) {}
