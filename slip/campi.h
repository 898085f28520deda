#pragma once

#include "slip/filtri.h"
#include "slip/versamento.h"

#include <QRect>
#include <QString>
#include <array>
#include <optional>

// The slip form is laid out in twips; 15 twips make one logical pixel (1440 per inch at 96 dpi).
constexpr int daTwip(int twip) {
    return (twip + 7) / 15;
}
constexpr QRect rettangoloTwip(int x, int y, int larghezza, int altezza) {
    return QRect(daTwip(x), daTwip(y), daTwip(larghezza), daTwip(altezza));
}

// One field of the slip as the form shows it: the display label that holds the value, the edit
// box laid over it while the field is being edited, and how the keyboard moves on from it.
// Places are in pixels inside the slip picture.
struct DatiCampo {
    Campo campo;
    const char* etichetta; // objectName of the display label
    QRect posEtichetta;
    double punti;        // label font size; 0 for the form's own font
    bool aDestra;        // right-aligned value
    const char* casella; // objectName of the edit box; nullptr: the field is never typed in
    QRect posCasella;
    int lunghezzaMassima; // characters the user may type; 0 for no limit
    Filtro filtro;
    std::optional<Campo> avanti;   // Enter and Down; none after the town: the print button
    std::optional<Campo> indietro; // Up
    const char16_t* suggerimento;  // status-bar hint while the box is open
    const char16_t* didascalia;    // the caption printed beside the value on the slip, as a
                                   // screen reader says it (accessible name of label and box)
};

// The twelve fields in the order of Campo.
const std::array<DatiCampo, NUM_CAMPI>& tabellaCampi();
inline const DatiCampo& datiCampo(Campo c) {
    return tabellaCampi()[static_cast<std::size_t>(c)];
}

// Why `campi` of `v` cannot be written to a file in Windows-1252 (slip files, archives) as they
// are: the first value holding a character the code page lacks, or a control character, named
// with its field and that character. Empty text when every value can. Every writer asks before
// it writes anything: no character is ever stored as "?".
QString motivoNonScrivibile(const Versamento& v, std::initializer_list<Campo> campi);
// The same for the twelve fields.
QString motivoNonScrivibile(const Versamento& v);
