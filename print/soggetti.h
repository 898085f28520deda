#pragma once

#include "print/stampa.h"
#include "storage/esito.h"

#include <QStringList>
#include <vector>

// The payers of a batch, in the order of the payer list's items: each item is the entry of the
// archive that it shows, with its fields trimmed, as a click on the item would fill the slip.
// The archive is read once. Entries with the same list text take the records with that text in
// record order, so each entry gives its own page; an item that stands for no record (the
// placeholder of an empty archive) gives none.
Esito soggettiInElenco(const QStringList& vociElenco, std::vector<Soggetto>& soggetti);
