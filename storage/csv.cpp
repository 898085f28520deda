#include "storage/csv.h"

#include "storage/codifica.h"

#include <QStringDecoder>
#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>

namespace {

const QByteArray BOM_UTF8 = QByteArrayLiteral("\xEF\xBB\xBF");
const QString ERR_APERTE = QStringLiteral("virgolette aperte e mai chiuse");
const QString ERR_DOPO = QStringLiteral("testo dopo le virgolette che chiudono un valore");

// One character of either kind of text compared with an ASCII one.
bool e(char c, char a) {
    return c == a;
}
bool e(QChar c, char a) {
    return c.unicode() == static_cast<unsigned char>(a);
}
template <class C> bool fineRiga(C c) {
    return e(c, '\r') || e(c, '\n');
}

// Each line of the file (CR LF, CR or LF end one, as the reader counts them), from 1.
template <class F> void perOgniLinea(QByteArrayView testo, F&& perLinea) {
    qsizetype inizio = 0;
    int linea = 1;
    while (inizio <= testo.size()) {
        qsizetype fine = inizio;
        while (fine < testo.size() && !fineRiga(testo[fine]))
            ++fine;
        if (!perLinea(linea, testo.sliced(inizio, fine - inizio)))
            return;
        if (fine >= testo.size())
            return;
        fine += e(testo[fine], '\r') && fine + 1 < testo.size() && e(testo[fine + 1], '\n') ? 2 : 1;
        inizio = fine;
        ++linea;
    }
}

bool soloAscii(QByteArrayView b) {
    return std::all_of(b.begin(), b.end(), [](char c) { return (c & 0x80) == 0; });
}

bool utf8Valido(QByteArrayView b) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString testo = utf8.decode(b); // the decoding happens here, not in decode()
    return !utf8.hasError();
}

// UTF-16 without its byte-order mark, as some programs save "Unicode text": a table is mostly
// ASCII (separators, digits, Latin letters), so one byte of nearly every pair is zero, the
// second of the pair in little-endian order, the first in big-endian. No other text the
// reader takes has zero bytes. Nothing when the bytes do not look so.
std::optional<QStringDecoder::Encoding> utf16SenzaMarca(QByteArrayView byte) {
    const qsizetype coppie = std::min<qsizetype>(byte.size(), 8192) / 2;
    if (coppie < 2)
        return std::nullopt;
    qsizetype pari = 0, dispari = 0;
    for (qsizetype i = 0; i < coppie; ++i) {
        const bool zeroPrimo = byte[2 * i] == '\0', zeroSecondo = byte[2 * i + 1] == '\0';
        pari += zeroPrimo && !zeroSecondo;
        dispari += zeroSecondo && !zeroPrimo;
    }
    // Nine pairs in ten: a few letters beyond Latin-1 (a Polish name) leave both bytes set.
    if (dispari * 10 >= coppie * 9)
        return QStringDecoder::Utf16LE;
    if (pari * 10 >= coppie * 9)
        return QStringDecoder::Utf16BE;
    return std::nullopt;
}

} // namespace

Esito codificaTabella(const QByteArray& byte, Codifica& codifica) {
    if (byte.startsWith("\xFF\xFE") || byte.startsWith("\xFE\xFF") || utf16SenzaMarca(byte)) {
        codifica = Codifica::utf16;
        return Esito::riuscito();
    }
    const bool marcaUtf8 = byte.startsWith(BOM_UTF8);
    // The kind of the first line beyond ASCII decides; the first line of the other kind is the
    // one that does not fit. With the UTF-8 mark every line must be UTF-8.
    enum Tipo { nessuno, utf8, altro };
    Tipo primo = marcaUtf8 ? utf8 : nessuno;
    int stonata = 0;
    perOgniLinea(QByteArrayView(byte).sliced(marcaUtf8 ? BOM_UTF8.size() : 0),
                 [&](int linea, QByteArrayView testo) {
                     if (soloAscii(testo))
                         return true;
                     const Tipo tipo = utf8Valido(testo) ? utf8 : altro;
                     if (primo == nessuno)
                         primo = tipo;
                     else if (tipo != primo)
                         stonata = linea;
                     return stonata == 0;
                 });
    if (stonata > 0)
        return Esito::errore(
            QStringLiteral("Il file mescola due codifiche: la riga %1 non è scritta in %2 come %3. "
                           "Salvare il foglio di nuovo con una codifica sola (per esempio "
                           "\"CSV UTF-8\").")
                .arg(stonata)
                .arg(primo == utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252"))
                .arg(marcaUtf8 ? QStringLiteral("dice l'inizio del file")
                               : QStringLiteral("le righe prima")));
    codifica = primo == altro ? Codifica::cp1252 : Codifica::utf8;
    return Esito::riuscito();
}

// The reader over one kind of text: bytes (UTF-8, Windows-1252) or UTF-16 characters. The
// characters that shape a table (quotes, separators, line ends) are ASCII in every encoding it
// reads, and in UTF-8 no byte of a longer character is ever ASCII, so the bytes can be split
// before they are decoded; each field is decoded on its own.
class LettoreCsv::Scansione {
public:
    virtual ~Scansione() = default;
    virtual bool prossima(RigaCsv& riga) = 0;
    QChar separatore = u';';
    int massimoCampi = std::numeric_limits<int>::max();
};

namespace {

template <class Vista> class ScansioneDi : public LettoreCsv::Scansione {
    using Carattere = std::remove_cvref_t<decltype(std::declval<Vista>()[0])>;
    using Pezzo = std::conditional_t<std::is_same_v<Vista, QStringView>, QString, QByteArray>;

public:
    using Decodifica = QString (*)(Vista);
    // The text is shared with the caller's (Qt's copies are shared): nothing is copied.
    ScansioneDi(Pezzo testo, qsizetype salto, Decodifica decodifica)
        : m_testo(std::move(testo)), m_t(Vista(m_testo).sliced(salto)), m_decodifica(decodifica) {
        for (qsizetype i = m_t.size(); i-- > 0;) {
            if (e(m_t[i], '"')) {
                m_ultimaVirgoletta = i;
                break;
            }
        }
        separatore = trovaSeparatore();
        m_sep = static_cast<char>(separatore.unicode());
    }

    bool prossima(RigaCsv& riga) override {
        while (m_i < m_t.size()) {
            // The row's list keeps its room from one row to the next.
            riga.campi.clear();
            riga.errore.clear();
            const bool piena = leggiRiga(riga);
            if (!riga.errore.isEmpty() || piena)
                return true;
        }
        return false;
    }

private:
    // ';', ',' or a tab, whichever the first line holding more than spaces has most of outside
    // quotes; ';' on a tie.
    QChar trovaSeparatore() const {
        int conteggi[3] = {0, 0, 0};
        const char candidati[3] = {';', ',', '\t'};
        bool tra = false;      // between quotes
        bool qualcosa = false; // the line holds more than spaces
        for (qsizetype i = 0; i < m_t.size(); ++i) {
            const Carattere c = m_t[i];
            if (e(c, '"'))
                tra = !tra;
            if (!tra && fineRiga(c)) {
                if (qualcosa)
                    break;
                continue;
            }
            if (!e(c, ' '))
                qualcosa = true;
            for (int k = 0; k < 3; ++k)
                if (!tra && e(c, candidati[k]))
                    ++conteggi[k];
        }
        int migliore = 0;
        for (int k = 1; k < 3; ++k)
            if (conteggi[k] > conteggi[migliore])
                migliore = k;
        return QChar(QLatin1Char(candidati[migliore]));
    }

    // Reads one row; true when a field of it holds more than spaces.
    bool leggiRiga(RigaCsv& r) {
        r.linea = m_linea;
        const qsizetype inizio = m_i;
        const int lineaInizio = m_linea;
        bool piena = false;
        for (;;) {
            QString campo;
            const bool tenuto = r.campi.size() < massimoCampi;
            if (!leggiCampo(tenuto ? &campo : nullptr, piena, r.errore)) {
                r.campi.clear();
                if (r.errore == ERR_APERTE) {
                    // A stray quote would take the rest of the file with it: read on from the
                    // row's second line instead, so only this row is lost.
                    m_i = inizio;
                    m_linea = lineaInizio;
                }
                saltaRiga();
                return false;
            }
            if (tenuto)
                r.campi << std::move(campo);
            if (m_i >= m_t.size())
                return piena;
            if (e(m_t[m_i], m_sep)) {
                ++m_i;
                continue;
            }
            passaFineRiga();
            return piena;
        }
    }

    void aggiungi(Pezzo* campo, Vista pezzo) {
        constexpr qsizetype massimo = MAX_CARATTERI_CAMPO + 1;
        if (!campo || campo->size() >= massimo)
            return;
        campo->append(pezzo.first(std::min(pezzo.size(), massimo - campo->size())));
    }

    // One field up to (not past) the separator or line end that ends it; `valore` is null for
    // a field that is not kept.
    bool leggiCampo(QString* valore, bool& pieno, QString& errore) {
        const qsizetype n = m_t.size();
        qsizetype j = m_i;
        while (j < n && e(m_t[j], ' '))
            ++j;
        if (j >= n || !e(m_t[j], '"')) {
            const qsizetype k = m_i;
            while (j < n && !e(m_t[j], m_sep) && !fineRiga(m_t[j]))
                ++j;
            if (valore)
                *valore = m_decodifica(m_t.sliced(k, std::min(j - k, MAX_CARATTERI_CAMPO + 1)));
            pieno = pieno || std::any_of(m_t.begin() + k, m_t.begin() + j,
                                         [](Carattere c) { return !e(c, ' '); });
            m_i = j;
            return true;
        }
        Pezzo pezzo;
        Pezzo* campo = valore ? &pezzo : nullptr;
        if (j >= m_ultimaVirgoletta) {
            // No quote after this one in the whole file: it is never closed.
            errore = ERR_APERTE;
            return false;
        }
        // Blank is what holds spaces alone, between quotes too; a quote or a line break in the
        // value is content.
        const auto segna = [&pieno](Vista testo) {
            pieno = pieno ||
                    std::any_of(testo.begin(), testo.end(), [](Carattere c) { return !e(c, ' '); });
        };
        m_i = j + 1;
        for (;;) {
            const qsizetype k = m_i;
            while (m_i < n && !e(m_t[m_i], '"') && !fineRiga(m_t[m_i]))
                ++m_i;
            aggiungi(campo, m_t.sliced(k, m_i - k));
            segna(m_t.sliced(k, m_i - k));
            if (m_i >= n) {
                errore = ERR_APERTE;
                return false;
            }
            if (fineRiga(m_t[m_i])) {
                const qsizetype prima = m_i;
                passaFineRiga();
                aggiungi(campo, m_t.sliced(prima, m_i - prima));
                pieno = true;
                continue;
            }
            ++m_i; // the quote
            if (m_i < n && e(m_t[m_i], '"')) {
                aggiungi(campo, m_t.sliced(m_i, 1));
                pieno = true;
                ++m_i;
                continue;
            }
            break;
        }
        while (m_i < n && e(m_t[m_i], ' '))
            ++m_i;
        if (m_i < n && !e(m_t[m_i], m_sep) && !fineRiga(m_t[m_i])) {
            errore = ERR_DOPO;
            return false;
        }
        if (valore)
            *valore = m_decodifica(Vista(pezzo));
        return true;
    }

    void passaFineRiga() {
        if (m_i >= m_t.size())
            return;
        if (e(m_t[m_i], '\r') && m_i + 1 < m_t.size() && e(m_t[m_i + 1], '\n'))
            ++m_i;
        ++m_i;
        ++m_linea;
    }

    void saltaRiga() {
        while (m_i < m_t.size() && !fineRiga(m_t[m_i]))
            ++m_i;
        passaFineRiga();
    }

    const Pezzo m_testo;
    const Vista m_t;
    Decodifica m_decodifica;
    char m_sep = ';';
    qsizetype m_ultimaVirgoletta = -1;
    qsizetype m_i = 0;
    int m_linea = 1;
};

QString decodificaUtf16(const QByteArray& byte) {
    const bool marca = byte.startsWith("\xFF\xFE") || byte.startsWith("\xFE\xFF");
    const QStringDecoder::Encoding ordine =
        marca ? (byte.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE)
              : utf16SenzaMarca(byte).value_or(QStringDecoder::Utf16LE);
    QStringDecoder utf16(ordine, QStringDecoder::Flag::Stateless);
    QString testo = utf16.decode(QByteArrayView(byte).sliced(marca ? 2 : 0));
    // Qt keeps a half of a surrogate pair that has lost the other: it is no character at all,
    // and no other encoding could write it. It reads as U+FFFD, like any broken character.
    for (qsizetype i = 0; i < testo.size(); ++i) {
        if (testo[i].isHighSurrogate() && i + 1 < testo.size() && testo[i + 1].isLowSurrogate())
            ++i;
        else if (testo[i].isSurrogate())
            testo[i] = QChar::ReplacementCharacter;
    }
    return testo;
}

QString daUtf8(QByteArrayView campo) {
    QString testo = QString::fromUtf8(campo);
    // A value may itself begin with U+FEFF: it is kept.
    if (campo.startsWith(BOM_UTF8) && !testo.startsWith(QChar(0xFEFF)))
        testo.prepend(QChar(0xFEFF));
    return testo;
}

} // namespace

LettoreCsv::LettoreCsv(const QByteArray& byte, Codifica codifica) {
    switch (codifica) {
    case Codifica::utf16:
        m_scansione = std::make_unique<ScansioneDi<QStringView>>(
            decodificaUtf16(byte), 0, [](QStringView campo) { return campo.toString(); });
        return;
    case Codifica::utf8:
        m_scansione = std::make_unique<ScansioneDi<QByteArrayView>>(
            byte, byte.startsWith(BOM_UTF8) ? BOM_UTF8.size() : 0, daUtf8);
        return;
    case Codifica::cp1252:
        m_scansione = std::make_unique<ScansioneDi<QByteArrayView>>(
            byte, 0, [](QByteArrayView campo) { return daCp1252(campo.data(), campo.size()); });
        return;
    }
}

LettoreCsv::~LettoreCsv() = default;

QChar LettoreCsv::separatore() const {
    return m_scansione->separatore;
}

void LettoreCsv::limitaCampi(int quanti) {
    m_scansione->massimoCampi = quanti;
}

bool LettoreCsv::prossima(RigaCsv& riga) {
    return m_scansione->prossima(riga);
}

Esito leggiCsv(const QByteArray& byte, TabellaCsv& tabella) {
    tabella = {};
    Codifica codifica = Codifica::utf8;
    if (Esito e = codificaTabella(byte, codifica); !e)
        return e;
    LettoreCsv lettore(byte, codifica);
    tabella.separatore = lettore.separatore();
    RigaCsv riga;
    while (lettore.prossima(riga))
        tabella.righe << riga;
    return Esito::riuscito();
}

QByteArray scriviCsv(const QList<QStringList>& righe) {
    const auto daVirgolettare = [](const QString& campo) {
        if (campo.startsWith(u' '))
            return true;
        return std::any_of(campo.begin(), campo.end(), [](QChar c) {
            return c == u';' || c == u',' || c == u'\t' || c == u'"' || c == u'\r' || c == u'\n';
        });
    };
    QString testo;
    for (const QStringList& riga : righe) {
        for (qsizetype i = 0; i < riga.size(); ++i) {
            if (i > 0)
                testo += u';';
            if (daVirgolettare(riga[i])) {
                QString v = riga[i];
                testo += u'"' + v.replace(u'"', QStringLiteral("\"\"")) + u'"';
            } else {
                testo += riga[i];
            }
        }
        testo += QStringLiteral("\r\n");
    }
    return BOM_UTF8 + testo.toUtf8();
}
