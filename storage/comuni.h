#pragma once

#include "storage/esito.h"

#include <QString>
#include <vector>

// One record of "lista": municipality (30), province code (2), postal code (5), 37 bytes.
struct RecComune {
    QString comune;
    QString provincia;
    QString cap;
};

inline constexpr int NUM_COMUNI = 8304;
inline constexpr int LUNGHEZZA_COMUNE = 37;

// Empty until the table is first loaded; then rows 1..NUM_COMUNI are
// tabComuni[0..NUM_COMUNI-1], each holding its texts at full width, trailing spaces included.
// Rows a shorter file does not reach are blank.
extern std::vector<RecComune> tabComuni;

// Fills tabComuni from "lista" (created empty if missing). Records after NUM_COMUNI are not read.
// On failure tabComuni keeps what it held before, so trying again starts from a clean state.
Esito caricaComuni();

// Decodes one 37-byte record.
RecComune decodificaComune(const QByteArray& record);
