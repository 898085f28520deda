#include "slip/cercacap.h"

#include "storage/ordinealfabetico.h"

#include <QSet>
#include <algorithm>

namespace {
bool vuoto(const QString& campo) {
    return std::all_of(campo.begin(), campo.end(),
                       [](QChar c) { return c == u' ' || c == QChar(u'\0'); });
}
} // namespace

bool eComune(const RecComune& riga) {
    return !vuoto(riga.comune) && !vuoto(riga.provincia);
}

QStringList elencoProvince(std::span<const RecComune> tabella) {
    QSet<QString> viste;
    QStringList province;
    const QString* precedente = nullptr;
    for (const RecComune& riga : tabella) {
        // "lista" comes grouped by province: most rows repeat the row before and need no lookup.
        if ((precedente && riga.provincia == *precedente) || !eComune(riga))
            continue;
        precedente = &riga.provincia;
        if (viste.contains(riga.provincia))
            continue;
        viste.insert(riga.provincia);
        province << riga.provincia;
    }
    // The codes of "lista" are capital letters, which the Italian order keeps in the order of
    // the alphabet: no collator needs opening at start-up for them.
    const bool maiuscole = std::all_of(province.begin(), province.end(), [](const QString& p) {
        return std::all_of(p.begin(), p.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; });
    });
    if (maiuscole)
        std::sort(province.begin(), province.end());
    else
        ordinaAllItaliana(province);
    return province;
}

QStringList comuniDellaProvincia(std::span<const RecComune> tabella, const QString& provincia) {
    QStringList comuni;
    for (const RecComune& riga : tabella)
        if (riga.provincia == provincia && eComune(riga))
            comuni << riga.comune;
    ordinaAllItaliana(comuni);
    return comuni;
}

const RecComune* cercaComune(std::span<const RecComune> tabella, const QString& provincia,
                             const QString& comune) {
    for (const RecComune& riga : tabella)
        if (riga.comune == comune && riga.provincia == provincia && eComune(riga))
            return &riga;
    return nullptr;
}
