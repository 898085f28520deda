/*
 * Converts text to and from Windows-1252, one byte per character, and uses that to store text and
 * 16-bit integers at fixed positions in a byte record. Both directions share one table for 0x80 to
 * 0x9F. The record writers grow a record that is too short, and the readers take missing bytes as
 * empty text or zero.
 */
#include "storage/codifica.h"

#include <QList>
#include <QStringView>
#include <algorithm>
#include <array>
#include <cstring>

namespace {
// 0x80..0x9F; the five bytes Windows-1252 leaves undefined map to the C1 control of the same
// value, so that any byte read from a file is written back unchanged.
constexpr std::array<char16_t, 32> alti = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char byteDi(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // The index gives the byte: U+2019 is at index 18, so it becomes 0x80 + 18 = 0x92.
    for (std::size_t i = 0; i < alti.size(); ++i)
        if (alti[i] == c)
            return static_cast<char>(0x80 + i);
    // Once written, this cannot be told from a real question mark, so a caller that must not lose
    // text has to check it beforehand.
    return '?';
}
} // namespace

QByteArray aCp1252(const QString& testo) {
    QByteArray out;
    out.reserve(testo.size());
    // Walk code points, so a character outside the BMP becomes one "?", not two.
    for (char32_t c : QStringView(testo).toUcs4())
        out.append(byteDi(c));
    return out;
}

QString daCp1252(const QByteArray& byte) {
    return daCp1252(byte.constData(), byte.size());
}

QString daCp1252(const char* byte, qsizetype lunghezza) {
    // Can start uninitialized because each byte fills exactly one QChar.
    QString out(lunghezza, Qt::Uninitialized);
    daCp1252(byte, lunghezza, out.data());
    return out;
}

void daCp1252(const char* byte, qsizetype lunghezza, QChar* destinazione) {
    for (qsizetype i = 0; i < lunghezza; ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and miss the table.
        const auto u = static_cast<unsigned char>(byte[i]);
        *destinazione++ = QChar(u >= 0x80 && u < 0xA0 ? alti[u - 0x80] : char16_t(u));
    }
}

void scriviTesto(QByteArray& record, int posizione, int larghezza, const QString& testo) {
    // Too long a text is cut, a short one padded: "Roma" in width 6 gets two spaces.
    QByteArray byte = aCp1252(testo).left(larghezza);
    byte.append(larghezza - byte.size(), ' ');
    if (record.size() < posizione + larghezza)
        record.resize(posizione + larghezza, '\0');
    record.replace(posizione, larghezza, byte);
}

QString leggiTesto(const QByteArray& record, int posizione, int larghezza) {
    if (posizione >= record.size())
        return QString();
    const char* inizio = record.constData() + posizione;
    const qsizetype disponibili = std::min<qsizetype>(larghezza, record.size() - posizione);
    // Text stops at the first zero byte, so a zero-filled field reads as empty; padding spaces are
    // kept.
    const void* zero = std::memchr(inizio, '\0', std::size_t(disponibili));
    return daCp1252(inizio, zero ? static_cast<const char*>(zero) - inizio : disponibili);
}

void scriviIntero(QByteArray& record, int posizione, qint16 valore) {
    if (record.size() < posizione + 2)
        record.resize(posizione + 2, '\0');
    const auto u = static_cast<quint16>(valore);
    // Low byte first: -2 is 0xFFFE, stored as FE FF.
    record[posizione] = static_cast<char>(u & 0xFF);
    record[posizione + 1] = static_cast<char>(u >> 8);
}

qint16 leggiIntero(const QByteArray& record, int posizione) {
    if (record.size() < posizione + 2)
        return 0;
    const auto basso = static_cast<unsigned char>(record[posizione]);
    const auto alto = static_cast<unsigned char>(record[posizione + 1]);
    return static_cast<qint16>(static_cast<quint16>(basso | (alto << 8)));
}

QString senzaSpazi(const QString& testo) {
    qsizetype inizio = 0;
    qsizetype fine = testo.size();
    // Only U+0020 is trimmed; tabs and no-break spaces stay.
    while (inizio < fine && testo[inizio] == u' ')
        ++inizio;
    while (fine > inizio && testo[fine - 1] == u' ')
        --fine;
    return testo.mid(inizio, fine - inizio);
}
