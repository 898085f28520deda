#pragma once

class Dialoghi;
class FrmINF;
class SceltaStampante;

// The menu commands first show the printer set-up and then end silently on any failure but the
// account check; the form's buttons print on the printer as it is and say what went wrong.
enum class AvvioStampa { bottone, menu };

void stampaUnaRicevuta(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta, AvvioStampa avvio);
void stampaDueRicevute(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta, AvvioStampa avvio);

// The form's two print buttons.
void collegaStampa(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta);
