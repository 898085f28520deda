#pragma once

// Faults of single system calls on the data files, armed through the program's one fault seam
// (impostaSondaDisco in storage/disco.h): what a full disk, a read-only folder or an I/O error
// at any single step leaves behind.

#include "storage/disco.h"

// The `volta`-th call of kind `op` from now on (1 = the next one) fails with the errno value
// `codice`; with `sempre` every call from that one on fails, as on a folder that cannot be
// written. Several faults can be armed at once; togliGuasti() disarms them all.
void iniettaGuasto(OperazioneDisco op, int volta, int codice, bool sempre = false);
// Sees every call that no armed fault fails, before it is made (SondaDisco). A test can copy
// the data folder there: what a kill at that moment would leave behind.
void impostaSonda(SondaDisco sonda);
// Disarms every fault and the probe.
void togliGuasti();
// Calls of kind `op` made since the last togliGuasti(), failed ones included.
int operazioniEseguite(OperazioneDisco op);
