#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Two alphabetical orders, and both are meant. The payer list sorts up to 32767 entries at
// start-up: its order compares keys computed once per entry from a fixed table of weights,
// cheap and the same on every machine. The postal-code finder sorts the few hundred names of one
// province at a time with the Italian collator (QCollator), which places the accented letters
// of place names as an Italian reader expects.

// The alphabetical order of the payer list. Letters compare by their base letter whatever their
// case and accent ("de Luca" beside "De Luca", "Éboli" among the E's, "Œ" as "oe"), and space
// and punctuation come before digits and digits before letters, as in a phone book; a plain
// character comparison would put every lower-case or accented surname after "Zanetti". Texts
// that are equal this way are ordered by their characters, so the order is total.
// chiaveAlfabetica is the first level of the comparison (archives/elenco.cpp compares with it).
QByteArray chiaveAlfabetica(const QString& testo);

// Italian alphabetical order, accented letters in their natural place ("Forlì" before
// "Forlimpopoli"), as the two drop-down lists of the finder keep it.
void ordinaAllItaliana(QStringList& testi);
