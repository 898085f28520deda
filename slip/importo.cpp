/*
 * Turns the text of an amount into Italian words, a slash and two characters of cents: "1234,5"
 * gives "milleduecentotrentaquattro/50". convertiImporto splits the text at the first point or
 * comma, then checks the integer part's length and its digits before parole joins words from the
 * tables. Those checks must come first, because parole indexes the tables with unchecked digits
 * and has words for eight places only. No state is kept between calls.
 */
#include "slip/importo.h"

#include "storage/codifica.h"

#include <array>

namespace {
using Parole = std::array<const char*, 10>;

constexpr Parole unita = {"",       "uno", "due",   "tre",  "quattro",
                          "cinque", "sei", "sette", "otto", "nove"};
constexpr Parole daDieciADiciannove = {"dieci",       "undici",    "dodici", "tredici",
                                       "quattordici", "quindici",  "sedici", "diciassette",
                                       "diciotto",    "diciannove"};
// Entries 0 and 1 are empty on purpose: in 15 the units place has already said "quindici", so the
// tens place must add nothing.
constexpr Parole decine = {"",          "",         "venti",    "trenta",  "quaranta",
                           "cinquanta", "sessanta", "settanta", "ottanta", "novanta"};
constexpr Parole centinaia = {
    "",         "cento",      "duecento",  "trecento", "quattrocento", "cinquecento",
    "seicento", "settecento", "ottocento", "novecento"};
constexpr Parole migliaia = {"",           "mille",   "duemila",   "tremila",  "quattromila",
                             "cinquemila", "seimila", "settemila", "ottomila", "novemila"};
constexpr Parole daDiecimilaADiciannovemila = {
    "diecimila",    "undicimila", "dodicimila",      "tredicimila",  "quattordicimila",
    "quindicimila", "sedicimila", "diciassettemila", "diciottomila", "diciannovemila"};
constexpr Parole milioni = {
    "",           "unmilione",    "duemilioni",  "tremilioni", "quattromilioni", "cinquemilioni",
    "seimilioni", "settemilioni", "ottomilioni", "novemilioni"};
constexpr Parole daDiecimilioniADiciannovemilioni = {
    "diecimilioni",       "undicimilioni",    "dodicimilioni", "tredicimilioni",
    "quattordicimilioni", "quindicimilioni",  "sedicimilioni", "diciassettemilioni",
    "diciottomilioni",    "diciannovemilioni"};
// Tens of thousands 2..9 followed by a thousands digit 0 or 1: the elided forms.
constexpr std::array<std::array<const char*, 2>, 10> decineDiMigliaia = {{
    {"", ""},
    {"", ""},
    {"ventimila", "ventunomila"},
    {"trentamila", "trentunomila"},
    {"quarantamila", "quarantunomila"},
    {"cinquantamila", "cinquantunomila"},
    {"sessantamila", "sessantunomila"},
    {"settantamila", "settantunomila"},
    {"ottantamila", "ottantunomila"},
    {"novantamila", "novantunomila"},
}};

constexpr int nessuna = -1; // a place left of the first digit

// Guards the table lookups in parole, where each character minus '0' is an index. Only ASCII
// digits pass, since digits of other scripts would index out of range. Empty text passes too and
// yields no words, so ",50" becomes "/50".
bool tuttiCifre(const QString& testo) {
    for (QChar c : testo)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Words of a run of decimal digits (at most eight), highest place first, no spaces.
QString parole(const QString& parteIntera) {
    const int l = int(parteIntera.size());
    // Digit at a place (0 = units), or `nessuna` outside the number.
    auto cifra = [&](int posto) {
        return posto >= 0 && posto < l ? parteIntera[l - 1 - posto].unicode() - u'0' : nessuna;
    };
    auto compresa = [](int c, int da, int a) { return c >= da && c <= a; };

    QString risultato;
    // Goes from the units leftwards and prepends, so a place can speak for its left neighbour too;
    // that neighbour's own case must then stay silent.
    for (int posto = 0; posto < l; ++posto) {
        const int d = cifra(posto);
        const int t = cifra(posto + 1); // left neighbour
        QString pezzo;
        switch (posto) {
        case 0:
            pezzo = QLatin1String(t == 1 ? daDieciADiciannove[d] : unita[d]);
            break;
        case 1:
            pezzo = QLatin1String(decine[d]);
            break;
        case 2:
        case 5:
            pezzo = QLatin1String(centinaia[d]);
            break;
        case 3: {
            const int h = cifra(posto + 2);
            if (t != 1)
                pezzo = QLatin1String(migliaia[d]);
            if (t == 1)
                pezzo = QLatin1String(daDiecimilaADiciannovemila[d]);
            if (compresa(t, 2, 9) && compresa(d, 0, 1))
                pezzo = QLatin1String(decineDiMigliaia[t][d]);
            // Without the length test a five-digit number would get in here, because a missing
            // hundreds digit is -1, not 0. After hundreds of thousands, 0 and 1 need their own
            // endings: 100000 is "cento" + "mila", 101000 "cento" + "unomila" instead of "mille".
            if (l > 5 && t == 0 && h != 0) {
                if (d == 0)
                    pezzo = QStringLiteral("mila");
                if (d == 1)
                    pezzo = QStringLiteral("unomila");
            }
            break;
        }
        case 4: {
            const int u = cifra(posto - 1);
            // With a thousands digit of 0 or 1, place 3 has already said the tens: 21000 is
            // "ventunomila" whole, while 25000 is "venti" + "cinquemila".
            if (u != 0 && u != 1)
                pezzo = QLatin1String(decine[d]);
            break;
        }
        case 6:
            // With seven digits the table gives number and noun together. With eight, this place
            // says the noun and place 7 the number before it: 25000000 is "venticinque" +
            // "milioni".
            if (l == 7)
                pezzo = QLatin1String(milioni[d]);
            else if (t == 1)
                pezzo = QLatin1String(daDiecimilioniADiciannovemilioni[d]);
            else if (d != 0 || t != 0)
                // Two leading zeros leave no millions to speak of: "00100000" is centomila,
                // not "milionicentomila".
                pezzo = QStringLiteral("milioni");
            break;
        case 7:
            // 1 here was spoken together with the millions digit by place 6.
            if (d != 1)
                pezzo = QLatin1String(decine[d]) + QLatin1String(unita[cifra(6)]);
            break;
        }
        risultato.prepend(pezzo);
    }
    return risultato;
}
} // namespace

ImportoConvertito convertiImporto(const QString& testo) {
    const QString t = senzaSpazi(testo);
    const qsizetype n = t.size();

    QString parteIntera;
    QString centesimi = QStringLiteral("00");
    for (qsizetype i = 0; i < n; ++i) {
        if (t[i] != u'.' && t[i] != u',') {
            parteIntera += t[i];
            continue;
        }
        // Whatever follows the separator becomes the cents as it stands, one or two characters;
        // a lone character is a number of tens of cents.
        const qsizetype dopo = n - 1 - i;
        if (dopo == 1)
            centesimi = t.mid(i + 1, 1) + u'0';
        else if (dopo >= 2)
            centesimi = t.mid(i + 1, 2);
        break;
    }

    // The cut drops the separator and cents as well: "123456789,50" comes back as "12345678".
    // Eight characters pass this test, so the caller's second run on the shortened text ends with
    // words. Leading zeros count towards the limit.
    if (parteIntera.size() > MAX_CIFRE_INTERE)
        return {true, parteIntera.left(MAX_CIFRE_INTERE)};

    const QString lettere = tuttiCifre(parteIntera) ? parole(parteIntera) : QString();
    return {false, lettere + u'/' + centesimi};
}

// Judges one character alone; how many separators or decimals the text already holds is not
// considered here.
bool tastoImportoAmmesso(int codice) {
    return (codice >= '0' && codice <= '9') || codice == '.' || codice == ',' || codice == 8;
}
