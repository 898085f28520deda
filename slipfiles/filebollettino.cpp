#include "slipfiles/filebollettino.h"

#include "slip/campi.h"
#include "slip/filtri.h"
#include "slip/importo.h"
#include "storage/codifica.h"
#include "storage/disco.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStringDecoder>
#include <algorithm>
#include <utility>

QByteArray scriviBollettino(const Versamento& v) {
    QByteArray dati;
    for (const QString& valore : v.valori) {
        dati.append('"');
        dati.append(aCp1252(valore));
        dati.append("\"\r\n");
    }
    return dati;
}

Esito salvaBollettino(const QString& percorso, const Versamento& v) {
    return sostituisciFile(percorso, scriviBollettino(v));
}

LettoreBollettino::LettoreBollettino(QIODevice& sorgente, qsizetype limiteVoce)
    : m_sorgente(sorgente), m_limite(limiteVoce) {}

int LettoreBollettino::leggiByte() {
    if (m_rimesso != FINE)
        return std::exchange(m_rimesso, FINE);
    char c;
    if (!m_sorgente.getChar(&c))
        return FINE;
    return static_cast<unsigned char>(c);
}

std::optional<QString> LettoreBollettino::prossimoValore() {
    const std::optional<QByteArray> valore = prossimoValoreGrezzo();
    if (!valore)
        return std::nullopt;
    return daCp1252(*valore);
}

std::optional<QByteArray> LettoreBollettino::prossimoValoreGrezzo() {
    const auto fineVoce = [](int b) { return b == FINE || b == ',' || b == '\r' || b == '\n'; };
    qsizetype presi = 0; // bytes of this item, quotes and line end apart
    const auto prendi = [&] { return ++presi <= m_limite; };

    int b = leggiByte();
    if (b == FINE)
        return std::nullopt;
    while (b == ' ') {
        if (!prendi())
            return std::nullopt;
        b = leggiByte();
    }

    QByteArray valore;
    if (b == '"') {
        // Quoted: everything up to the next quote, commas and line ends included.
        for (b = leggiByte(); b != '"'; b = leggiByte()) {
            if (b == FINE || !prendi())
                return std::nullopt;
            valore.append(static_cast<char>(b));
        }
        // A quote inside a value is written unescaped, so the value read ends there and some
        // of it is left before the comma or line end. That rest is dropped: keeping it would
        // not give the value back either (its first quote is gone), and dropping it keeps every
        // later value on its own line, in its own field. The same goes for the spaces some
        // programs put between a closing quote and the comma.
        for (b = leggiByte(); !fineVoce(b); b = leggiByte())
            if (!prendi())
                return std::nullopt;
    } else {
        // Unquoted: up to the next comma or line end. Spaces before the value and the end of
        // the file after them make an empty value, like a blank line.
        for (; !fineVoce(b); b = leggiByte()) {
            if (!prendi())
                return std::nullopt;
            valore.append(static_cast<char>(b));
        }
    }

    if (b == '\r') {
        const int dopo = leggiByte();
        if (dopo != '\n')
            m_rimesso = dopo;
    }
    return valore;
}

bool sembraUtf8(const QList<QByteArray>& valori) {
    bool oltreAscii = false;
    for (const QByteArray& v : valori) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)QString(utf8.decode(v));
        if (utf8.hasError())
            return false;
        oltreAscii = oltreAscii || std::any_of(v.begin(), v.end(), [](char c) { return c & 0x80; });
    }
    return oltreAscii;
}

QString decodificaValore(const QByteArray& valore, bool utf8) {
    return utf8 ? QString::fromUtf8(valore) : daCp1252(valore);
}

Esito leggiBollettino(const QString& percorso,
                      const std::function<void(Campo, const QString&)>& perValore) {
    // A slip file is a regular file. A directory cannot be read as one, and opening a named
    // pipe would wait for a writer that may never come.
    const QFileInfo info(percorso);
    if (!info.exists())
        return Esito::errore(QStringLiteral("il file non esiste."));
    if (!info.isFile())
        return Esito::errore(QStringLiteral("non è un file."));
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return Esito::errore(
            QStringLiteral("il file non si può leggere (%1).").arg(file.errorString()));
    // The encoding is a property of the whole file: the values are all read before the first
    // is handed over.
    const bool bom = file.peek(3) == QByteArrayLiteral("\xEF\xBB\xBF");
    if (bom)
        file.skip(3);
    LettoreBollettino lettore(file);
    QList<QByteArray> valori;
    for (int i = 0; i < NUM_CAMPI; ++i) {
        std::optional<QByteArray> valore = lettore.prossimoValoreGrezzo();
        // All or nothing: a file cut short would leave a mix of two slips on the form.
        if (!valore)
            return Esito::errore(
                file.error() != QFileDevice::NoError
                    ? QStringLiteral("il file non si può leggere (%1).").arg(file.errorString())
                    : QStringLiteral("il file finisce prima del valore %1 di %2, o un valore è "
                                     "troppo lungo.")
                          .arg(i + 1)
                          .arg(NUM_CAMPI));
        valori << std::move(*valore);
    }
    const bool utf8 = bom || sembraUtf8(valori);
    for (qsizetype i = 0; i < valori.size(); ++i)
        perValore(static_cast<Campo>(i), decodificaValore(valori[i], utf8));
    return Esito::riuscito();
}

namespace {
// How the user calls each value of the file, in the order of Campo.
constexpr const char16_t* NOMI_VALORI[NUM_CAMPI] = {
    u"numero di conto",
    u"importo",
    u"importo in lettere",
    u"intestatario",
    u"intestatario, seconda riga",
    u"causale",
    u"causale, seconda riga",
    u"cognome",
    u"nome",
    u"indirizzo",
    u"CAP",
    u"località",
};

// Why the value of `campo` does not fit, or empty text.
QString motivoValore(Campo campo, const QString& valore) {
    for (char32_t c : valore.toUcs4()) {
        if (c < 32 || (c >= 0x7F && c <= 0x9F))
            return QStringLiteral("contiene caratteri di controllo.");
        if (!codiceCp1252(c))
            return motivoFuoriCodifica(c);
    }
    const DatiCampo& d = datiCampo(campo);
    const bool cifre =
        std::all_of(valore.begin(), valore.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    switch (campo) {
    case Campo::conto:
    case Campo::cap:
        if (!cifre || valore.size() > d.lunghezzaMassima)
            return QStringLiteral("vi vanno solo cifre, al massimo %1.").arg(d.lunghezzaMassima);
        return {};
    case Campo::importo:
        for (QChar c : valore)
            if (!tastoImportoAmmesso(c.unicode()))
                return MOTIVO_CARATTERE_IMPORTO;
        if (QString m = motivoImporto(valore); !m.isEmpty())
            return m;
        if (convertiImporto(valore).troppoLungo)
            return QStringLiteral("Numero troppo lungo. Massimo 8 cifre intere.");
        return {};
    default: {
        // The postal-code finder writes the municipality's whole name, up to the 30 characters
        // of the municipality table, into the town: a slip saved after it loads again.
        const int massimo = campo == Campo::localita ? 30 : d.lunghezzaMassima;
        if (massimo > 0 && valore.size() > massimo)
            return QStringLiteral("è più lungo di %1 caratteri.").arg(massimo);
        return {};
    }
    }
}
} // namespace

Esito controllaBollettino(const Versamento& v) {
    for (int i = 0; i < NUM_CAMPI; ++i) {
        const QString valore = senzaSpazi(v.valori[i]);
        const QString motivo = motivoValore(static_cast<Campo>(i), valore);
        if (motivo.isEmpty())
            continue;
        // Enough of the value to know it again, not a whole line of a picture's bytes.
        QString mostrato = valore.left(40);
        for (QChar& c : mostrato)
            if (!c.isPrint())
                c = u'?';
        if (mostrato.size() < valore.size())
            mostrato += u'…';
        return Esito::errore(QStringLiteral("il valore %1 (%2) «%3» non va bene: %4")
                                 .arg(i + 1)
                                 .arg(QString::fromUtf16(NOMI_VALORI[i]), mostrato, motivo));
    }
    return Esito::riuscito();
}
