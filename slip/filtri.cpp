#include "slip/filtri.h"

#include "storage/codifica.h"

bool passaCifre(int codice) {
    return (codice >= '0' && codice <= '9') || codice == 8;
}

bool passaTesto(int codice) {
    // Only the codes whose decimal form starts with 3 are looked at (3 and 30 to 39); of these
    // the space, ! $ % & and ' go through. That leaves out Ctrl+C (3), the two separator
    // controls 30 and 31, the double quote that would break a quoted slip-file line, and #.
    const bool iniziaPer3 = codice == 3 || (codice >= 30 && codice <= 39);
    if (!iniziaPer3)
        return true;
    return codice == 32 || codice == 33 || (codice >= 36 && codice <= 39);
}

bool passaFiltro(Filtro filtro, int codice) {
    switch (filtro) {
    case Filtro::cifre:
        return passaCifre(codice);
    case Filtro::testo:
        return passaTesto(codice);
    case Filtro::nessuno:
        break;
    }
    return true;
}

std::optional<int> codiceCp1252(char32_t c) {
    const QByteArray byte = aCp1252(QString::fromUcs4(&c, 1));
    // aCp1252 writes "?" for a character the code page lacks; only a real "?" maps to 63.
    if (byte.size() != 1 || (byte.at(0) == '?' && c != U'?'))
        return std::nullopt;
    return static_cast<unsigned char>(byte.at(0));
}
