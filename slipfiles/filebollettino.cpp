#include "slipfiles/filebollettino.h"

#include "storage/codifica.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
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
    // QSaveFile writes beside the target and renames over it on commit. It is left without its
    // direct-write fallback on purpose: in a folder where no new file can be made it fails
    // rather than truncating the old file in place.
    QSaveFile file(percorso);
    if (!file.open(QIODevice::WriteOnly))
        return Esito::errore(file.errorString());
    const QByteArray dati = scriviBollettino(v);
    // Flushed and checked here because commit() (Qt 6.4) closes the file without looking at
    // the result of its own flush: a write cut short there (a full disk) would still be renamed
    // over the old file.
    if (file.write(dati) != dati.size() || !file.flush()) {
        const QString motivo = file.errorString();
        file.cancelWriting();
        return Esito::errore(motivo);
    }
    if (!file.commit())
        return Esito::errore(file.errorString());
    return Esito::riuscito();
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
    return daCp1252(valore);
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
    LettoreBollettino lettore(file);
    for (int i = 0; i < NUM_CAMPI; ++i) {
        const std::optional<QString> valore = lettore.prossimoValore();
        if (!valore)
            return Esito::errore(file.error() != QFileDevice::NoError
                                     ? file.errorString()
                                     : QStringLiteral("Il file finisce prima del valore %1, "
                                                      "o un valore è troppo lungo")
                                           .arg(i + 1));
        perValore(static_cast<Campo>(i), *valore);
    }
    return Esito::riuscito();
}
