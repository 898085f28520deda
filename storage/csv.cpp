#include "storage/csv.h"

#include "storage/codifica.h"

#include <QStringDecoder>
#include <algorithm>

namespace {

const QByteArray BOM_UTF8 = QByteArrayLiteral("\xEF\xBB\xBF");

bool fineRiga(QChar c) {
    return c == u'\r' || c == u'\n';
}

// Reads the rows of a table one after the other, keeping count of the file's lines.
class Lettore {
public:
    Lettore(QStringView testo, QChar separatore) : m_t(testo), m_sep(separatore) {}

    bool finito() const { return m_i >= m_t.size(); }

    RigaCsv riga() {
        RigaCsv r;
        r.linea = m_linea;
        const qsizetype inizio = m_i;
        const int lineaInizio = m_linea;
        for (;;) {
            QString campo;
            if (!leggiCampo(campo, r.errore)) {
                r.campi.clear();
                if (m_i >= m_t.size() && r.errore == ERR_APERTE) {
                    // A stray quote would take the rest of the file with it: read on from the
                    // row's second line instead, so only this row is lost.
                    m_i = inizio;
                    m_linea = lineaInizio;
                }
                saltaRiga();
                return r;
            }
            r.campi << campo;
            if (m_i >= m_t.size())
                return r;
            if (m_t[m_i] == m_sep) {
                ++m_i;
                continue;
            }
            passaFineRiga();
            return r;
        }
    }

    inline static const QString ERR_APERTE = QStringLiteral("virgolette aperte e mai chiuse");
    inline static const QString ERR_DOPO =
        QStringLiteral("testo dopo le virgolette che chiudono un valore");

private:
    // One field up to (not past) the separator or line end that ends it.
    bool leggiCampo(QString& campo, QString& errore) {
        const qsizetype n = m_t.size();
        qsizetype j = m_i;
        while (j < n && m_t[j] == u' ')
            ++j;
        if (j >= n || m_t[j] != u'"') {
            while (j < n && m_t[j] != m_sep && !fineRiga(m_t[j]))
                ++j;
            campo = m_t.sliced(m_i, j - m_i).toString();
            m_i = j;
            return true;
        }
        m_i = j + 1;
        for (;;) {
            const qsizetype k = m_i;
            while (m_i < n && m_t[m_i] != u'"' && !fineRiga(m_t[m_i]))
                ++m_i;
            campo += m_t.sliced(k, m_i - k);
            if (m_i >= n) {
                errore = ERR_APERTE;
                return false;
            }
            if (fineRiga(m_t[m_i])) {
                const qsizetype prima = m_i;
                passaFineRiga();
                campo += m_t.sliced(prima, m_i - prima);
                continue;
            }
            ++m_i; // the quote
            if (m_i < n && m_t[m_i] == u'"') {
                campo += u'"';
                ++m_i;
                continue;
            }
            break;
        }
        while (m_i < n && m_t[m_i] == u' ')
            ++m_i;
        if (m_i < n && m_t[m_i] != m_sep && !fineRiga(m_t[m_i])) {
            errore = ERR_DOPO;
            return false;
        }
        return true;
    }

    void passaFineRiga() {
        if (m_i >= m_t.size())
            return;
        if (m_t[m_i] == u'\r' && m_i + 1 < m_t.size() && m_t[m_i + 1] == u'\n')
            ++m_i;
        ++m_i;
        ++m_linea;
    }

    void saltaRiga() {
        while (m_i < m_t.size() && !fineRiga(m_t[m_i]))
            ++m_i;
        passaFineRiga();
    }

    QStringView m_t;
    QChar m_sep;
    qsizetype m_i = 0;
    int m_linea = 1;
};

bool vuota(const RigaCsv& r) {
    return std::all_of(r.campi.begin(), r.campi.end(),
                       [](const QString& c) { return senzaSpazi(c).isEmpty(); });
}

bool daVirgolettare(const QString& campo) {
    if (campo.startsWith(u' '))
        return true;
    return std::any_of(campo.begin(), campo.end(), [](QChar c) {
        return c == u';' || c == u',' || c == u'"' || c == u'\r' || c == u'\n';
    });
}

} // namespace

QString decodificaTesto(const QByteArray& byte) {
    if (byte.startsWith(BOM_UTF8)) {
        // Only the one mark goes: a value may itself begin with U+FEFF, which fromUtf8 would
        // take for a second mark and drop.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return utf8.decode(QByteArrayView(byte).sliced(BOM_UTF8.size()));
    }
    const bool soloAscii =
        std::all_of(byte.begin(), byte.end(), [](char c) { return (c & 0x80) == 0; });
    if (!soloAscii) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString testo = utf8.decode(byte);
        if (!utf8.hasError())
            return testo;
    }
    return daCp1252(byte);
}

QChar trovaSeparatore(QStringView testo) {
    int puntiVirgola = 0;
    int virgole = 0;
    bool tra = false;      // between quotes
    bool qualcosa = false; // the line holds more than spaces
    for (QChar c : testo) {
        if (c == u'"')
            tra = !tra;
        if (!tra && fineRiga(c)) {
            if (qualcosa)
                break;
            continue;
        }
        if (c != u' ')
            qualcosa = true;
        if (!tra && c == u';')
            ++puntiVirgola;
        else if (!tra && c == u',')
            ++virgole;
    }
    return virgole > puntiVirgola ? u',' : u';';
}

TabellaCsv leggiCsv(QStringView testo) {
    TabellaCsv tabella;
    tabella.separatore = trovaSeparatore(testo);
    Lettore lettore(testo, tabella.separatore);
    while (!lettore.finito()) {
        RigaCsv r = lettore.riga();
        if (!r.errore.isEmpty() || !vuota(r))
            tabella.righe << std::move(r);
    }
    return tabella;
}

QByteArray scriviCsv(const QList<QStringList>& righe) {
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
