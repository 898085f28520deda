#pragma once

#include "print/stampa.h"

#include <QString>
#include <functional>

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

// Runs a batch under a progress window with "Annulla" (shown only when the batch takes longer
// than half a second), whose object name is `nome`; `lavoro` gets the progress to report to.
EsitoStampa conAvanzamento(QWidget* padre, const QString& nome, const QString& titolo, int totale,
                           const std::function<EsitoStampa(const Avanzamento&)>& lavoro);

// What a print's outcome tells the user: nothing when it printed or was stopped, the account's
// message, else the reason and `nulla` ("Nessun bollettino è stato stampato.").
void avvisaErrore(Dialoghi& dialoghi, const EsitoStampa& esito, const QString& nulla);
