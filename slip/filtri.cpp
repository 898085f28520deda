#include "slip/filtri.h"

#include "slip/importo.h"
#include "storage/codifica.h"

#include <QList>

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
    case Filtro::importo:
        return tastoImportoAmmesso(codice);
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

bool importoBenFormato(const QString& testo) {
    qsizetype separatore = -1;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        if (testo[i] != u'.' && testo[i] != u',')
            continue;
        if (separatore >= 0)
            return false;
        separatore = i;
    }
    return separatore < 0 || testo.size() - separatore - 1 <= 2;
}

QString filtraInserito(Filtro filtro, const QString& prima, const QString& inserito,
                       const QString& dopo, bool& beep) {
    QString tenuto;
    for (char32_t c : inserito.toUcs4()) {
        const std::optional<int> codice = codiceCp1252(c);
        if (!codice) {
            // Refused whole: "Łukasz" without its first letter would be another name, and the
            // archives would store "?ukasz" for it, the same key as any other such name.
            beep = true;
            return {};
        }
        if (!passaFiltro(filtro, *codice)) {
            beep = beep || filtro == Filtro::importo;
            continue;
        }
        tenuto += QString::fromUcs4(&c, 1);
    }
    // An amount that breaks the separator rules is refused whole: dropping characters from
    // "1.234,50" would leave another amount that looks right.
    if (filtro == Filtro::importo && !importoBenFormato(prima + tenuto + dopo)) {
        beep = true;
        return {};
    }
    return tenuto;
}
