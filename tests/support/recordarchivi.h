#pragma once

#include "storage/codifica.h"

#include <QByteArray>
#include <QString>

// Archive records, "impost" and "lista" records written out by hand, byte for byte, for the archive
// tests to compare files against: space-padded fixed-width fields, 2-byte little-endian counters.
namespace recordarchivi {

inline QByteArray f(const QString& testo, int larghezza) {
    return testo.toLatin1().left(larghezza).leftJustified(larghezza, ' ');
}
inline QByteArray esec(const QString& cognome, const QString& nome = {},
                       const QString& indirizzo = {}, const QString& cap = {},
                       const QString& localita = {}) {
    return f(cognome, 24) + f(nome, 24) + f(indirizzo, 24) + f(cap, 5) + f(localita, 18);
}
inline QByteArray inte(const QString& conto, const QString& riga1, const QString& riga2 = {}) {
    return f(conto, 12) + f(riga1, 34) + f(riga2, 34);
}
inline QByteArray caus(const QString& riga1, const QString& riga2 = {}) {
    return f(riga1, 80) + f(riga2, 80);
}
// A record of "lista": municipality, province code and postal code, in Windows-1252.
inline QByteArray recordComune(const QString& comune, const QString& prov, const QString& cap) {
    QByteArray r;
    scriviTesto(r, 0, 30, comune);
    scriviTesto(r, 30, 2, prov);
    scriviTesto(r, 32, 5, cap);
    return r;
}
inline QByteArray impost(qint16 e, qint16 i, qint16 c) {
    QByteArray b;
    for (qint16 v : {e, i, c}) {
        const auto u = static_cast<quint16>(v);
        b.append(char(u & 0xFF)).append(char(u >> 8)).append(2, '\0');
    }
    return b;
}

} // namespace recordarchivi
