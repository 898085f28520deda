#include "archives/elenco.h"

#include "storage/codifica.h"
#include "storage/ordinealfabetico.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// A field of a record as valoreCampo reads it, still in bytes: it ends at a zero byte, and
// the spaces at its ends go.
QByteArrayView campoNudo(QByteArrayView record, const CampoArchivio& c) {
    if (record.size() <= c.posizione)
        return {};
    QByteArrayView campo =
        record.sliced(c.posizione, std::min<qsizetype>(c.larghezza, record.size() - c.posizione));
    if (const qsizetype zero = campo.indexOf('\0'); zero >= 0)
        campo.truncate(zero);
    while (!campo.isEmpty() && campo.front() == ' ')
        campo = campo.sliced(1);
    while (!campo.isEmpty() && campo.back() == ' ')
        campo.chop(1);
    return campo;
}

const CampoArchivio& campoDi(const DescrizioneArchivio& d, Campo c) {
    return *std::find_if(d.campi.begin(), d.campi.end(),
                         [c](const CampoArchivio& ca) { return ca.campo == c; });
}

// Each byte of Windows-1252 decodes to one character, and chiaveAlfabetica is the keys of the
// characters one after the other: a table of 256 entries gives the key of a text in bytes, and
// another its characters for the final tie-break.
struct TabellaByte {
    std::array<std::array<char, 2>, 256> peso{};
    std::array<quint8, 256> quanti{};
    std::array<char16_t, 256> carattere{};

    TabellaByte() {
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            const QString s = daCp1252(&c, 1);
            carattere[b] = s.at(0).unicode();
            const QByteArray k = chiaveAlfabetica(s);
            quanti[b] = quint8(std::min<qsizetype>(k.size(), 2));
            for (int i = 0; i < quanti[b]; ++i)
                peso[b][i] = k[i];
        }
    }
};

const TabellaByte& tabella() {
    static const TabellaByte t;
    return t;
}

} // namespace

QByteArray testoVoceCp1252(const DescrizioneArchivio& d, QByteArrayView record) {
    if (d.archivio != Archivio::esecutori)
        return campoNudo(record, campoDi(d, d.obbligatorio)).toByteArray();
    const QByteArrayView cognome = campoNudo(record, campoDi(d, Campo::cognome));
    const QByteArrayView nome = campoNudo(record, campoDi(d, Campo::nome));
    QByteArray testo;
    testo.reserve(cognome.size() + 3 + nome.size());
    testo.append(cognome);
    if (!nome.isEmpty())
        testo.append("   ").append(nome);
    return testo;
}

ElencoArchivio::ElencoArchivio(const DescrizioneArchivio& d, QObject* genitore)
    : QAbstractListModel(genitore), m_d(d) {}

int ElencoArchivio::rowCount(const QModelIndex& genitore) const {
    return genitore.isValid() ? 0 : int(m_righe.size());
}

QVariant ElencoArchivio::data(const QModelIndex& indice, int ruolo) const {
    if (!indice.isValid() || indice.row() >= rowCount() ||
        (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole))
        return {};
    return testo(indice.row());
}

QString ElencoArchivio::testo(int riga) const {
    const QByteArrayView t = testoDi(m_righe[std::size_t(riga)]);
    return daCp1252(t.data(), t.size());
}

QByteArrayView ElencoArchivio::testoDi(quint32 voce) const {
    const Voce& v = m_voci[voce];
    return QByteArrayView(m_testi).sliced(v.testo, v.lunghezzaTesto);
}

QByteArrayView ElencoArchivio::chiaveDi(quint32 voce) const {
    const Voce& v = m_voci[voce];
    return QByteArrayView(m_chiavi).sliced(v.chiave, v.lunghezzaChiave);
}

quint32 ElencoArchivio::nuovaVoce(QByteArrayView testo) {
    Voce v;
    v.testo = quint32(m_testi.size());
    v.lunghezzaTesto = quint16(testo.size());
    m_testi.append(testo);
    if (m_d.ordinato) {
        const TabellaByte& t = tabella();
        v.chiave = quint32(m_chiavi.size());
        int n = 0;
        for (char c : testo) {
            const auto b = static_cast<unsigned char>(c);
            for (int i = 0; i < t.quanti[b]; ++i, ++n) {
                m_chiavi.append(t.peso[b][i]);
                if (n < 8)
                    v.prefisso |= quint64(static_cast<unsigned char>(t.peso[b][i])) << (56 - 8 * n);
            }
        }
        v.lunghezzaChiave = quint16(n);
    }
    m_voci.push_back(v);
    return quint32(m_voci.size() - 1);
}

// The order of precedeAlfabeticamente: the keys first (no key byte is zero, so the zeros that
// fill a short prefix sort it first, as a shorter key does), then the characters.
bool ElencoArchivio::precede(quint32 a, quint32 b) const {
    const Voce& va = m_voci[a];
    const Voce& vb = m_voci[b];
    if (va.prefisso != vb.prefisso)
        return va.prefisso < vb.prefisso;
    if (const int k = chiaveDi(a).compare(chiaveDi(b)); k != 0)
        return k < 0;
    const QByteArrayView ta = testoDi(a);
    const QByteArrayView tb = testoDi(b);
    const TabellaByte& t = tabella();
    const qsizetype n = std::min(ta.size(), tb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = t.carattere[static_cast<unsigned char>(ta[i])];
        const char16_t cb = t.carattere[static_cast<unsigned char>(tb[i])];
        if (ca != cb)
            return ca < cb;
    }
    return ta.size() < tb.size();
}

void ElencoArchivio::azzera() {
    m_testi.clear();
    m_chiavi.clear();
    m_voci.clear();
    m_righe.clear();
}

void ElencoArchivio::aggiungiDalRecord(QByteArrayView record) {
    m_righe.push_back(nuovaVoce(testoVoceCp1252(m_d, record)));
}

void ElencoArchivio::ordina() {
    if (m_d.ordinato)
        std::sort(m_righe.begin(), m_righe.end(),
                  [this](quint32 a, quint32 b) { return precede(a, b); });
}

Esito ElencoArchivio::carica() {
    beginResetModel();
    azzera();
    const int n = contatore(m_d);
    Esito esito = Esito::riuscito();
    if (n == 0) {
        m_righe.push_back(nuovaVoce(aCp1252(m_d.segnaposto)));
    } else if (n > 0) {
        m_voci.reserve(std::size_t(n));
        m_righe.reserve(std::size_t(n));
        esito = scorriArchivio(m_d, n, [this](int, QByteArrayView record) {
            aggiungiDalRecord(record);
            return true;
        });
        if (esito)
            ordina();
        else
            azzera();
    }
    endResetModel();
    return esito;
}

void ElencoArchivio::riempiDaBlocco(const QByteArray& blocco, int n, int tranne) {
    beginResetModel();
    azzera();
    for (int i = 1; i <= n; ++i)
        if (i != tranne)
            aggiungiDalRecord(recordDi(m_d, blocco, i));
    ordina();
    endResetModel();
}

void ElencoArchivio::mostraSegnaposto() {
    beginResetModel();
    azzera();
    m_righe.push_back(nuovaVoce(aCp1252(m_d.segnaposto)));
    endResetModel();
}

void ElencoArchivio::svuota() {
    beginResetModel();
    azzera();
    endResetModel();
}

int ElencoArchivio::aggiungiRecord(QByteArrayView record) {
    const quint32 voce = nuovaVoce(testoVoceCp1252(m_d, record));
    // The first place whose item does not come before the new one, as a sorted list box puts it.
    const auto posto =
        m_d.ordinato ? std::lower_bound(m_righe.begin(), m_righe.end(), voce,
                                        [this](quint32 a, quint32 b) { return precede(a, b); })
                     : m_righe.end();
    const int riga = int(posto - m_righe.begin());
    beginInsertRows({}, riga, riga);
    m_righe.insert(posto, voce);
    endInsertRows();
    return riga;
}

bool ElencoArchivio::togliRecord(QByteArrayView record, int rigaProbabile) {
    const QByteArray testo = testoVoceCp1252(m_d, record);
    const auto uguale = [&](int riga) { return testoDi(m_righe[std::size_t(riga)]) == testo; };
    int trovata = -1;
    if (rigaProbabile >= 0 && rigaProbabile < rowCount() && uguale(rigaProbabile)) {
        trovata = rigaProbabile;
    } else if (m_d.ordinato) {
        // Equal texts have equal keys: the item is among the rows from the key's first place.
        const quint32 cercata = nuovaVoce(testo);
        auto it = std::lower_bound(m_righe.begin(), m_righe.end(), cercata,
                                   [this](quint32 a, quint32 b) { return precede(a, b); });
        if (it != m_righe.end() && testoDi(*it) == testo)
            trovata = int(it - m_righe.begin());
        // The probe entry was the last one stored: take it back.
        const Voce& v = m_voci.back();
        m_testi.truncate(v.testo);
        m_chiavi.truncate(v.chiave);
        m_voci.pop_back();
    } else {
        for (int riga = 0; riga < rowCount() && trovata < 0; ++riga)
            if (uguale(riga))
                trovata = riga;
    }
    if (trovata < 0)
        return false;
    beginRemoveRows({}, trovata, trovata);
    m_righe.erase(m_righe.begin() + trovata);
    endRemoveRows();
    // The removed entry's bytes stay behind until the list is filled again; deletions are one
    // at a time, by hand, so what they leave is small.
    return true;
}
