#include "storage/ordinealfabetico.h"

#include <QChar>
#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <array>
#include <vector>

namespace {

// Primary weights of one character: its base letter in lower case (one or two letters), its
// digit, a space, or one common weight below the digits for punctuation and symbols.
QByteArray pesoPrimario(char32_t c) {
    if (c < 0x80) {
        const char a = static_cast<char>(c);
        if (a >= 'A' && a <= 'Z')
            return QByteArray(1, char(a - 'A' + 'a'));
        if ((a >= 'a' && a <= 'z') || (a >= '0' && a <= '9') || a == ' ')
            return QByteArray(1, a);
        if (c < 0x20 || c == 0x7F)
            return QByteArray(1, '\x01');
        return QByteArray(1, c < 0x30 ? a : '/');
    }
    switch (c) { // letters with no decomposition to a Latin base letter
    case U'ß':
        return "ss";
    case U'æ':
    case U'Æ':
        return "ae";
    case U'œ':
    case U'Œ':
        return "oe";
    case U'ø':
    case U'Ø':
        return "o";
    case U'ð':
    case U'Ð':
    case U'đ':
    case U'Đ':
        return "d";
    case U'þ':
    case U'Þ':
        return "th";
    case U'ł':
    case U'Ł':
        return "l";
    default:
        break;
    }
    // "È" decomposes to "E" and an accent, "ª" to "a", the no-break space to a space; a mark
    // that decomposes to a space and a combining accent ("¨") is punctuation, not a space.
    const QString scomposto = QChar::decomposition(c);
    if (!scomposto.isEmpty() && scomposto[0].unicode() < 0x80 && scomposto[0] != u' ')
        return pesoPrimario(scomposto[0].unicode());
    if (c == 0xA0 || QChar::isSpace(c))
        return QByteArray(1, ' ');
    if (QChar::isLetter(c))
        return QByteArray(1, '{'); // other scripts after z
    return QByteArray(1, '/');
}

// Every character a list can show comes from a Windows-1252 file: a table of the first 0x250
// code points covers them all, built once. Each entry is one or two weights.
struct Peso {
    std::array<char, 2> byte{};
    int quanti = 0;
};

Peso pesoDi(char16_t c) {
    static const std::vector<Peso> tabella = [] {
        std::vector<Peso> t(0x250);
        for (char32_t i = 0; i < t.size(); ++i) {
            const QByteArray p = pesoPrimario(i);
            t[i].quanti = int(p.size());
            std::copy(p.begin(), p.end(), t[i].byte.begin());
        }
        return t;
    }();
    if (c < tabella.size())
        return tabella[c];
    const QByteArray p = pesoPrimario(c);
    return {{p[0], p.size() > 1 ? p[1] : '\0'}, int(std::min<qsizetype>(p.size(), 2))};
}

} // namespace

QByteArray chiaveAlfabetica(const QString& testo) {
    QByteArray chiave(testo.size() * 2, Qt::Uninitialized);
    char* p = chiave.data();
    for (QChar c : testo) {
        const Peso peso = pesoDi(c.unicode());
        for (int i = 0; i < peso.quanti; ++i)
            *p++ = peso.byte[i];
    }
    chiave.truncate(p - chiave.constData());
    return chiave;
}

void ordinaAllItaliana(QStringList& testi) {
    // Opening an ICU collator costs far more than a sort of a province's names: keep one.
    static const QCollator collatore(QLocale(QLocale::Italian, QLocale::Italy));
    std::stable_sort(testi.begin(), testi.end(), [](const QString& a, const QString& b) {
        return collatore.compare(a, b) < 0;
    });
}
