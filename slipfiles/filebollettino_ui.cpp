#include "app/collegamenti.h"

void collegaFileBollettino(FrmMDI&, FrmINF&) {}
