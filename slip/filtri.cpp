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
    return motivoImporto(testo).isEmpty();
}

QString motivoImporto(const QString& testo) {
    qsizetype separatore = -1;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        if (testo[i] != u'.' && testo[i] != u',')
            continue;
        if (separatore >= 0)
            return MOTIVO_DUE_SEPARATORI;
        separatore = i;
    }
    if (separatore >= 0 && testo.size() - separatore - 1 > 2)
        return MOTIVO_TRE_DECIMALI;
    return {};
}

QString motivoFuoriCodifica(char32_t c) {
    return QStringLiteral("Il carattere \"%1\" non si può usare: i file del bollettino e degli "
                          "elenchi non lo possono conservare.")
        .arg(QString::fromUcs4(&c, 1));
}

QString filtraInserito(Filtro filtro, const QString& prima, const QString& inserito,
                       const QString& dopo, QString& motivo) {
    // A line copied from a document or a spreadsheet cell ends with a line break: not part of
    // the value. Within a text a line break or a tab is a space; a value of one line holds none
    // (it would break the slip file's line).
    QString testo = inserito;
    while (testo.endsWith(u'\n') || testo.endsWith(u'\r'))
        testo.chop(1);
    if (filtro == Filtro::testo) {
        testo.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        for (QChar& c : testo)
            if (c == u'\n' || c == u'\r' || c == u'\t')
                c = u' ';
    }
    QString tenuto;
    for (char32_t c : testo.toUcs4()) {
        const std::optional<int> codice = codiceCp1252(c);
        if (!codice) {
            // Refused whole: "Łukasz" without its first letter would be another name, and the
            // archives would store "?ukasz" for it, the same key as any other such name.
            motivo = motivoFuoriCodifica(c);
            return {};
        }
        // Control characters are keys, not text (Backspace passes the key filters).
        if (*codice < 32 || !passaFiltro(filtro, *codice)) {
            if (filtro == Filtro::importo)
                motivo = MOTIVO_CARATTERE_IMPORTO;
            continue;
        }
        tenuto += QString::fromUcs4(&c, 1);
    }
    // An amount that breaks the separator rules is refused whole: dropping characters from
    // "1.234,50" would leave another amount that looks right.
    if (filtro == Filtro::importo) {
        if (const QString m = motivoImporto(prima + tenuto + dopo); !m.isEmpty()) {
            motivo = m;
            return {};
        }
    }
    return tenuto;
}
