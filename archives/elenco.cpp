#include "archives/elenco.h"

#include "storage/codifica.h"
#include "storage/ordinealfabetico.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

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

void accoda(ElencoArchivio::Testi& testo, QByteArrayView pezzo) {
    testo.insert(testo.end(), pezzo.begin(), pezzo.end());
}

// The longest list text a record of the archive gives.
qsizetype testoMassimo(const DescrizioneArchivio& d) {
    const auto larghezza = [&d](Campo c) {
        return std::find_if(d.campi.begin(), d.campi.end(),
                            [c](const CampoArchivio& ca) { return ca.campo == c; })
            ->larghezza;
    };
    if (d.archivio != Archivio::esecutori)
        return larghezza(d.obbligatorio);
    return larghezza(Campo::cognome) + 3 + larghezza(Campo::nome);
}

} // namespace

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
    // Entries are stored one after the other: each text ends where the next one starts.
    const qsizetype inizio = m_inizi[voce];
    const qsizetype fine =
        voce + 1 < m_inizi.size() ? m_inizi[voce + 1] : qsizetype(m_testi.size());
    return QByteArrayView(m_testi.data() + inizio, fine - inizio);
}

quint32 ElencoArchivio::nuovaVoce(QByteArrayView testo) {
    const qsizetype inizio = qsizetype(m_testi.size());
    accoda(m_testi, testo);
    return registraVoce(inizio);
}

quint32 ElencoArchivio::registraVoce(qsizetype inizio) {
    m_inizi.push_back(quint32(inizio));
    return quint32(m_inizi.size() - 1);
}

void ElencoArchivio::riserva(int n) {
    // Room for the longest texts: what is never written is never touched, so a full archive is
    // read without the buffers being copied as they grow.
    m_testi.reserve(std::size_t(n * testoMassimo(m_d)));
    m_inizi.reserve(std::size_t(n));
    m_righe.reserve(std::size_t(n));
}

namespace {

// The first bytes of the sort key of a text, big end first, into `byte` (zeros after a shorter
// key). No key byte is zero, so a key that ends sooner comes first, as in the whole order.
void inizioChiave(QByteArrayView testo, unsigned char* byte, int quanti) {
    const TabellaByte& t = tabella();
    int n = 0;
    for (char c : testo) {
        const auto b = static_cast<unsigned char>(c);
        for (int i = 0; i < t.quanti[b] && n < quanti; ++i)
            byte[n++] = static_cast<unsigned char>(t.peso[b][i]);
        if (n == quanti)
            return;
    }
    std::fill(byte + n, byte + quanti, 0);
}

// The alphabetical order: the keys (chiaveAlfabetica) first, then the characters. The keys are not
// kept: the two texts' key bytes come from the byte table as they are compared.
bool precedeTesto(QByteArrayView ta, QByteArrayView tb) {
    if (ta == tb) // two entries showing the same text
        return false;
    const TabellaByte& t = tabella();
    qsizetype i = 0, j = 0; // the bytes whose key bytes come next
    int ki = 0, kj = 0;     // and how many of them are used
    for (;;) {
        while (i < ta.size() && ki == t.quanti[static_cast<unsigned char>(ta[i])])
            ++i, ki = 0;
        while (j < tb.size() && kj == t.quanti[static_cast<unsigned char>(tb[j])])
            ++j, kj = 0;
        const bool fineA = i == ta.size();
        const bool fineB = j == tb.size();
        if (fineA || fineB) {
            if (fineA != fineB)
                return fineA;
            break;
        }
        const auto pa = static_cast<unsigned char>(t.peso[static_cast<unsigned char>(ta[i])][ki++]);
        const auto pb = static_cast<unsigned char>(t.peso[static_cast<unsigned char>(tb[j])][kj++]);
        if (pa != pb)
            return pa < pb;
    }
    const qsizetype n = std::min(ta.size(), tb.size());
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t ca = t.carattere[static_cast<unsigned char>(ta[k])];
        const char16_t cb = t.carattere[static_cast<unsigned char>(tb[k])];
        if (ca != cb)
            return ca < cb;
    }
    return ta.size() < tb.size();
}

} // namespace

bool ElencoArchivio::precede(quint32 a, quint32 b) const {
    return precedeTesto(testoDi(a), testoDi(b));
}

void ElencoArchivio::azzera() {
    m_testi.clear();
    m_inizi.clear();
    m_righe.clear();
}

void ElencoArchivio::aggiungiDalRecord(QByteArrayView record) {
    m_righe.push_back(nuovaVoce(testoVoceCp1252(m_d, record)));
}

void ElencoArchivio::ordina() {
    if (!m_d.ordinato)
        return;
    // Each entry with the start of its key in two integers, the entry in the low bits: sorting
    // them puts the entries in the order of their first 14 key bytes (for up to 65536 entries),
    // which settles all but entries that start alike for that long. Each run of those is then
    // put in the whole order.
    // Why not one std::sort with precede: that walks two texts' key bytes at every comparison.
    // Filling three full lists (32767 entries each) took 20.8 ms of processor time that way
    // against 10.1 ms with the packed keys (bench_archivi, line "caricaElenchi, three full
    // archives", Release build, 2026-12-15); the whole start-up with full archives is 32 ms
    // against 45 ms. Remeasure before changing either.
    int bitVoce = 1;
    while (bitVoce < 32 && (quint64(1) << bitVoce) < m_inizi.size())
        ++bitVoce;
    const int byteChiave = 16 - (bitVoce + 7) / 8;
    struct Chiave {
        quint64 alta, bassa;
        bool operator<(const Chiave& c) const {
            return alta != c.alta ? alta < c.alta : bassa < c.bassa;
        }
    };
    std::vector<Chiave> chiavi(m_righe.size());
    for (std::size_t r = 0; r < m_righe.size(); ++r) {
        std::array<unsigned char, 16> byte{};
        inizioChiave(testoDi(m_righe[r]), byte.data(), byteChiave);
        Chiave& c = chiavi[r];
        c.alta = c.bassa = 0;
        for (std::size_t i = 0; i < 8; ++i)
            c.alta = c.alta << 8 | byte[i];
        for (std::size_t i = 8; i < 16; ++i)
            c.bassa = c.bassa << 8 | byte[i];
        c.bassa |= m_righe[r];
    }
    std::sort(chiavi.begin(), chiavi.end());
    const quint64 maschera = (quint64(1) << bitVoce) - 1;
    for (std::size_t r = 0; r < chiavi.size(); ++r)
        m_righe[r] = quint32(chiavi[r].bassa & maschera);
    const auto uguali = [maschera](const Chiave& a, const Chiave& b) {
        return a.alta == b.alta && (a.bassa & ~maschera) == (b.bassa & ~maschera);
    };
    const auto precedeVoce = [this](quint32 a, quint32 b) { return precede(a, b); };
    for (std::size_t r = 0; r < chiavi.size();) {
        std::size_t fine = r + 1;
        while (fine < chiavi.size() && uguali(chiavi[fine], chiavi[r]))
            ++fine;
        if (fine - r > 1)
            std::sort(m_righe.begin() + qsizetype(r), m_righe.begin() + qsizetype(fine),
                      precedeVoce);
        r = fine;
    }
}

Esito ElencoArchivio::carica() {
    beginResetModel();
    azzera();
    const int n = contatore(m_d);
    Esito esito = Esito::riuscito();
    if (n == 0) {
        m_righe.push_back(nuovaVoce(aCp1252(m_d.segnaposto)));
    } else if (n > 0) {
        riserva(n);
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
    riserva(n);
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
        m_testi.resize(m_inizi.back());
        m_inizi.pop_back();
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
