#pragma once

class FrmINF;

// The form's "Calcolo CAP": the two lists, their hints and what a choice fills in.
void collegaCercaCap(FrmINF& inf);
// Fills the province list from the municipality table; the municipality list is emptied.
void caricaProvince(FrmINF& inf);
