#include "slip/filtri.h"

#include "slip/importo.h"
#include "storage/codifica.h"

#include <QList>
#include <QRegularExpression>
#include <algorithm>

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

namespace {
// Groups of three digits after points, the last one perhaps still being typed: "1.234",
// "12.345.", "12.345.67". "1.2" and "1.23" match too, and are decimals all the same.
const QRegularExpression& migliaiaInCorso() {
    static const QRegularExpression r(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{3})*\\.[0-9]{0,3}$"));
    return r;
}
// Whole groups of three digits after points, and nothing after them: "1.500", "12.345.678".
const QRegularExpression& soloMigliaia() {
    static const QRegularExpression r(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{3})+$"));
    return r;
}
// Points of thousands followed by the decimal comma: "1.234,", "12.345.678,00".
const QRegularExpression& migliaiaEVirgola() {
    static const QRegularExpression r(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{3})+,"));
    return r;
}

QString senzaPunti(QString testo) {
    return testo.remove(u'.');
}
} // namespace

QString motivoImportoInCorso(const QString& testo) {
    const QString t = senzaSpazi(testo);
    if (migliaiaInCorso().match(t).hasMatch())
        return {};
    if (const std::optional<QString> senza = senzaPuntiMigliaia(t))
        return motivoImporto(*senza);
    return motivoImporto(t);
}

std::optional<QString> senzaPuntiMigliaia(const QString& testo) {
    const QRegularExpressionMatch m = migliaiaEVirgola().match(testo);
    if (!m.hasMatch())
        return std::nullopt;
    return senzaPunti(m.captured(0)) + testo.mid(m.capturedEnd(0));
}

QString importoPerLeParole(const QString& testo) {
    const QString t = senzaSpazi(testo);
    if (const std::optional<QString> senza = senzaPuntiMigliaia(t))
        return *senza;
    if (!migliaiaInCorso().match(t).hasMatch())
        return testo;
    const qsizetype ultimo = t.lastIndexOf(u'.');
    if (t.size() - ultimo - 1 == 3)
        return senzaPunti(t); // "1.234", "12.345.678"
    if (t.count(u'.') == 1)
        return testo; // "1.2": the decimal point, as ever
    // "12.345.6": the last group is not yet part of the number.
    return senzaPunti(t.left(ultimo));
}

QString motivoChiusuraImporto(const QString& testo) {
    const QString t = senzaSpazi(testo);
    if (soloMigliaia().match(t).hasMatch()) {
        const QString migliaia = senzaPunti(t);
        const ImportoConvertito parole = convertiImporto(migliaia);
        QString motivo = QStringLiteral("%1: scrivere %2").arg(t, migliaia);
        if (!parole.troppoLungo)
            motivo += QStringLiteral(" per %1 euro").arg(parole.testo.chopped(3));
        // The other reading only where it is an amount at all: "1.500" may be 1,50, while
        // "1.234" cannot be 1,234 and "12.345.678" has two points.
        const qsizetype punto = t.indexOf(u'.');
        if (t.count(u'.') == 1 && t.endsWith(u'0'))
            motivo += QStringLiteral(", oppure %1,%2").arg(t.left(punto), t.mid(punto + 1, 2));
        return motivo;
    }
    if (migliaiaInCorso().match(t).hasMatch())
        return motivoImporto(t);
    return {};
}

QString motivoFuoriCodifica(char32_t c) {
    return QStringLiteral("Il carattere \"%1\" non si può usare: i file del bollettino e degli "
                          "elenchi non lo possono conservare.")
        .arg(QString::fromUcs4(&c, 1));
}

QString motivoCarattere(Filtro filtro, char32_t c) {
    if (filtro == Filtro::importo)
        return MOTIVO_CARATTERE_IMPORTO;
    if (c < 32 || c == 127)
        return QStringLiteral("Un carattere di controllo non si può scrivere nel bollettino.");
    const QString qui = QString::fromUcs4(&c, 1);
    if (filtro == Filtro::cifre)
        return QStringLiteral("Qui si scrivono solo le cifre da 0 a 9: \"%1\" non si può "
                              "usare.")
            .arg(qui);
    return QStringLiteral("Il carattere \"%1\" non si può scrivere nel bollettino.").arg(qui);
}

QString motivoTroppoLungo(int lunghezzaMassima) {
    return QStringLiteral("Qui stanno al massimo %1 caratteri.").arg(lunghezzaMassima);
}

QString filtraInserito(Filtro filtro, const QString& prima, const QString& inserito,
                       const QString& dopo, QString& motivo, int lunghezzaMassima) {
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
    testo = senzaSpazi(testo);
    if (filtro == Filtro::importo) {
        // "€ 12,50" and "12,50 EUR", as a price is copied from a page.
        for (const QString& valuta : {QStringLiteral("€"), QStringLiteral("EUR")}) {
            if (testo.startsWith(valuta, Qt::CaseInsensitive))
                testo = senzaSpazi(testo.mid(valuta.size()));
            else if (testo.endsWith(valuta, Qt::CaseInsensitive))
                testo = senzaSpazi(testo.chopped(valuta.size()));
        }
    }
    for (char32_t c : testo.toUcs4()) {
        const std::optional<int> codice = codiceCp1252(c);
        // Refused whole: "Łukasz" without its first letter would be another name, and the
        // archives would store "?ukasz" for it, the same key as any other such name.
        if (!codice) {
            motivo = motivoFuoriCodifica(c);
            return {};
        }
        // Control characters are keys, not text (Backspace passes the key filters).
        if (*codice < 32 || !passaFiltro(filtro, *codice)) {
            motivo = motivoCarattere(filtro, c);
            return {};
        }
    }
    if (lunghezzaMassima > 0) {
        const qsizetype tetto = std::max<qsizetype>(lunghezzaMassima, prima.size() + dopo.size());
        if (prima.size() + testo.size() + dopo.size() > tetto) {
            motivo = motivoTroppoLungo(lunghezzaMassima);
            return {};
        }
    }
    // An amount that breaks the separator rules is refused whole: dropping characters from
    // "1.234,505" would leave another amount that looks right.
    if (filtro == Filtro::importo) {
        if (const QString m = motivoImportoInCorso(prima + testo + dopo); !m.isEmpty()) {
            motivo = m;
            return {};
        }
    }
    return testo;
}
