#include "slipfiles/filebollettino.h"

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
    if (!QFileInfo(percorso).isFile())
        return Esito::errore(QStringLiteral("%1 non è un file").arg(percorso));
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return Esito::errore(file.errorString());
    // The encoding is a property of the whole file: the values are all read before the first
    // is handed over.
    const bool bom = file.peek(3) == QByteArrayLiteral("\xEF\xBB\xBF");
    if (bom)
        file.skip(3);
    LettoreBollettino lettore(file);
    QList<QByteArray> valori;
    Esito esito = Esito::riuscito();
    for (int i = 0; i < NUM_CAMPI; ++i) {
        std::optional<QByteArray> valore = lettore.prossimoValoreGrezzo();
        if (!valore) {
            esito = Esito::errore(file.error() != QFileDevice::NoError
                                      ? file.errorString()
                                      : QStringLiteral("Il file finisce prima del valore %1, "
                                                       "o un valore è troppo lungo")
                                            .arg(i + 1));
            break;
        }
        valori << std::move(*valore);
    }
    const bool utf8 = bom || sembraUtf8(valori);
    for (qsizetype i = 0; i < valori.size(); ++i)
        perValore(static_cast<Campo>(i), decodificaValore(valori[i], utf8));
    return esito;
}
