#pragma once

#include "slip/versamento.h"

// Every field filled, with the cases the layouts treat differently: spaces around values read
// trimmed, leading spaces kept where a value is read as shown, the longest account number and
// amount, an account holder that fills its 34 boxes, a name of 23 characters.
inline Versamento compilato() {
    Versamento v;
    v[Campo::conto] = QStringLiteral(" 001234567890 ");
    v[Campo::importo] = QStringLiteral("12345678,90");
    v[Campo::importoLettere] =
        QStringLiteral(" dodicimilionitrecentoquarantacinquemilaseicentosettantaotto/90 ");
    v[Campo::intestato1] = QStringLiteral(" COMUNE DI SAMONE - UFFICIO TRIBUTI ");
    v[Campo::intestato2] = QStringLiteral("   UFFICIO ENTRATE");
    v[Campo::causale1] = QStringLiteral("  TASSA RIFIUTI 2024 ");
    v[Campo::causale2] = QStringLiteral("RATA UNICA");
    v[Campo::cognome] = QStringLiteral(" CARDINALI");
    v[Campo::nome] = QStringLiteral("MARIA VITTORIA ");
    v[Campo::indirizzo] = QStringLiteral(" VIA GARIBALDI 12/B ");
    v[Campo::cap] = QStringLiteral("10010");
    v[Campo::localita] = QStringLiteral(" SAMONE ");
    return v;
}
