#pragma once

// Where each subsystem plugs into the two windows. The main window calls the `collega...`
// functions once, right after it has built the slip form; the slip form's Load calls
// caricaProvince and caricaElenchi.

class FrmMDI;
class FrmINF;

void collegaImporto(FrmMDI& mdi, FrmINF& inf);        // slip/: amount in words
void collegaCercaCap(FrmMDI& mdi, FrmINF& inf);       // slip/: postal-code finder
void collegaArchivi(FrmMDI& mdi, FrmINF& inf);        // archives/
void collegaFileBollettino(FrmMDI& mdi, FrmINF& inf); // slipfiles/
void collegaStampa(FrmMDI& mdi, FrmINF& inf);         // print/
void collegaModulo(FrmMDI& mdi, FrmINF& inf); // print/: pre-printed forms, calibration, batch

void caricaProvince(FrmINF& inf);
void caricaElenchi(FrmINF& inf);
