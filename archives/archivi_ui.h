#pragma once

#include "archives/archivio.h"

class Dialoghi;
class FrmINF;
class ElencoArchivio;
class QListView;

// The archive operations as the slip form and the "Modifica" menu run them: each works on the
// slip the form shows and tells the user through `dialoghi`. The main window connects its
// "Modifica" menu and the form's save buttons to them; collegaArchivi connects the three lists.

void salvaEsecutore(FrmINF& inf, Dialoghi& dialoghi);
// `dalBottone`: started from Command5, which shows each record it compares.
void salvaIntestato(FrmINF& inf, Dialoghi& dialoghi, bool dalBottone);
void salvaCausale(FrmINF& inf, Dialoghi& dialoghi);
// A "Salva …" button of the form (FrmINF::salvaRichiesto).
void salvaDalBottone(FrmINF& inf, Dialoghi& dialoghi, Archivio archivio);
void cancellaEsecutore(FrmINF& inf, Dialoghi& dialoghi);
void cancellaIntestato(FrmINF& inf, Dialoghi& dialoghi);
void cancellaCausale(FrmINF& inf, Dialoghi& dialoghi);
void cancellaElenco(FrmINF& inf, Dialoghi& dialoghi, Archivio archivio);

// A selected list item fills the slip from the first record that matches its text.
void selezionaVoce(FrmINF& inf, Archivio archivio, const QString& testo);

QListView* elencoDi(FrmINF& inf, Archivio archivio);
// Fills the archive's list again from its file (placeholder, items, or nothing at all as
// caricaElenchi fills it).
void ricaricaElenco(FrmINF& inf, Archivio archivio);
// The list's items, the model of its view (given to the view on first use).
ElencoArchivio* modelloDi(FrmINF& inf, Archivio archivio);

// The choice of an item in the three lists.
void collegaArchivi(FrmINF& inf);
// Fills the three lists from the archives (part of the form's Load).
void caricaElenchi(FrmINF& inf);
