#pragma once

#include <QString>

class Dialoghi;
class FrmINF;
class SceltaStampante;

// The menu commands first show the printer set-up and then end silently on any failure but the
// account check; the form's buttons print on the printer as it is and say what went wrong.
enum class AvvioStampa { bottone, menu };

void stampaUnaRicevuta(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta, AvvioStampa avvio);
void stampaDueRicevute(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta, AvvioStampa avvio);

enum class Ricevute { una, due };

// File > "Anteprima di stampa" and "Salva bollettino in PDF…" of either layout; the PDF's
// proposed name comes from the slip file in use, when there is one.
void anteprimaDi(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta, Ricevute ricevute);
void pdfDi(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta, Ricevute ricevute,
           const QString& fileBollettino);

// The form's two print buttons.
void collegaStampa(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta);
