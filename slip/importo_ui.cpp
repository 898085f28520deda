#include "app/collegamenti.h"

void collegaImporto(FrmMDI&, FrmINF&) {}
