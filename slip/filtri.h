#pragma once

#include <optional>

// Which characters an edit box of the slip lets the user type. The amount box has its own
// filter, next to the amount in words.
enum class Filtro {
    nessuno,
    cifre, // account number, postal code
    testo, // names, addresses, reasons
};

// The decisions take the typed character as its Windows-1252 code (0 to 255), the code the
// slip files and the archives store.
bool passaCifre(int codice);
bool passaTesto(int codice);
bool passaFiltro(Filtro filtro, int codice);

// The Windows-1252 code of a character, or nothing when the code page cannot hold it.
std::optional<int> codiceCp1252(char32_t c);
