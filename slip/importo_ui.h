#pragma once

class Dialoghi;
class FrmINF;

// The amount box of the form: it takes only the characters an amount may hold (beeping at the
// others) and writes the amount in words as it changes.
void collegaImporto(FrmINF& inf, Dialoghi& dialoghi);
