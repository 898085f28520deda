#pragma once

#include <QString>
#include <optional>

// Which characters an edit box of the slip lets the user type. The amount box has its own
// filter, next to the amount in words.
enum class Filtro {
    nessuno,
    cifre,   // account number, postal code
    testo,   // names, addresses, reasons
    importo, // the amount: digits, "." and ","; a refused key beeps
};

// The decisions take the typed character as its Windows-1252 code (0 to 255), the code the
// slip files and the archives store.
bool passaCifre(int codice);
bool passaTesto(int codice);
bool passaFiltro(Filtro filtro, int codice);

// The Windows-1252 code of a character, or nothing when the code page cannot hold it.
std::optional<int> codiceCp1252(char32_t c);

// An amount as the amount box lets it be typed: at most one decimal separator ("." or ",") and
// at most two characters after it. "1.234,50" would read as 1 euro 23 cents, "12,505" as
// 12,50: both are refused while typing, never silently converted.
bool importoBenFormato(const QString& testo);

// Text that reaches a box other than key by key (pasted, dropped) goes through the same rules
// as typed text. `inserito` is what arrived between `prima` and `dopo`; the result is what of it
// the field keeps. Text holding a character Windows-1252 cannot hold is refused whole, in every
// field; characters the field's filter refuses are dropped (a digits field keeps only the
// digits); an amount that would break the separator rules is refused whole. `beep` is set when
// the text holds a character outside Windows-1252, or anything the amount refuses.
QString filtraInserito(Filtro filtro, const QString& prima, const QString& inserito,
                       const QString& dopo, bool& beep);
