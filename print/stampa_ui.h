#pragma once

#include "print/comandistampa.h"

#include <QString>

class SceltaStampante;

// The two prints on the program's printer, from a menu command or from the form's buttons (the
// difference is in AvvioStampa).
void stampaUnaRicevuta(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta, AvvioStampa avvio);
void stampaDueRicevute(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta, AvvioStampa avvio);

// File > "Anteprima di stampa" and "Salva bollettino in PDF…" of either layout; the PDF's
// proposed name comes from the slip file in use, when there is one.
void anteprimaDi(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta, Ricevute ricevute);
void pdfDi(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta, Ricevute ricevute,
           const QString& fileBollettino);
