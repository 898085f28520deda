#pragma once

#include <QString>

// What the amount box's text turns into: the amount in words for importoLettere, or, when the
// integer part is longer than eight characters, the text the box must be cut back to.
struct ImportoConvertito {
    bool troppoLungo = false;
    QString testo; // importoLettere ("words/cc"), or the first eight characters when too long
};

inline constexpr int MAX_CIFRE_INTERE = 8;

// Pure conversion of the amount box's text. A character of the integer part that is not a
// decimal digit (pasted text can hold anything) gives no words for the whole integer part:
// better "/00" on screen, which the user notices, than words for a different amount.
ImportoConvertito convertiImporto(const QString& testo);

// The amount box's key filter on a Windows-1252 character code: digits, "." and ",", Backspace.
bool tastoImportoAmmesso(int codice);
