#pragma once

class Dialoghi;
class FrmINF;
class SceltaStampante;
class QWidget;
enum class Ricevute;

// File > "Calibrazione stampante…": the shifts of both layouts, each with its test page.
void calibraStampante(QWidget* padre, Dialoghi& dialoghi, SceltaStampante& scelta);

// File > "Stampa un bollettino per ogni soggetto in elenco": one document, one page for each
// entry of the payer list, with a progress window that can stop it.
void stampaPerOgniSoggetto(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta,
                           Ricevute ricevute);
