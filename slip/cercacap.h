#pragma once

#include "storage/comuni.h"

#include <QStringList>
#include <span>

// The postal-code finder over the municipality table: provinces, the municipalities of one
// province, and the row that gives a chosen municipality its postal code. Texts are compared
// exactly as the table holds them, full width, case included.

// A row that holds a municipality. The rows a shorter "lista" does not reach are blank and
// must not show up as an empty province or an empty municipality.
bool eComune(const RecComune& riga);

// Each province code of the table once, in Italian alphabetical order.
QStringList elencoProvince(std::span<const RecComune> tabella);

// The municipality names of a province as the table holds them (trailing spaces included), in
// Italian alphabetical order; a name held by two rows of the province is listed twice.
QStringList comuniDellaProvincia(std::span<const RecComune> tabella, const QString& provincia);

// The first row, in table order, of that province with that name; nullptr when there is none.
// The province matters: Samone TO and Samone TN have different postal codes.
const RecComune* cercaComune(std::span<const RecComune> tabella, const QString& provincia,
                             const QString& comune);
