#include "archives/elenco.h"

#include "storage/ordinealfabetico.h"

#include <algorithm>

ElencoArchivio::ElencoArchivio(const DescrizioneArchivio& d, QObject* genitore)
    : QAbstractListModel(genitore), m_d(d) {}

int ElencoArchivio::rowCount(const QModelIndex& genitore) const {
    return genitore.isValid() ? 0 : int(m_voci.size());
}

QVariant ElencoArchivio::data(const QModelIndex& indice, int ruolo) const {
    if (!indice.isValid() || indice.row() >= rowCount() ||
        (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole))
        return {};
    return m_voci.at(indice.row());
}

void ElencoArchivio::riempi(QStringList voci) {
    if (m_d.ordinato)
        ordinaAlfabeticamente(voci);
    beginResetModel();
    m_voci = std::move(voci);
    endResetModel();
}

Esito ElencoArchivio::carica() {
    QStringList voci;
    const Esito esito = vociElenco(m_d, voci);
    riempi(esito ? std::move(voci) : QStringList());
    return esito;
}

void ElencoArchivio::riempiDaBlocco(const QByteArray& blocco, int n, int tranne) {
    QStringList voci;
    voci.reserve(n);
    for (int i = 1; i <= n; ++i)
        if (i != tranne)
            voci << testoVoce(m_d, recordDi(m_d, blocco, i));
    riempi(std::move(voci));
}

void ElencoArchivio::mostraSegnaposto() {
    riempi({m_d.segnaposto});
}

void ElencoArchivio::svuota() {
    riempi({});
}

int ElencoArchivio::aggiungiRecord(QByteArrayView record) {
    const QString voce = testoVoce(m_d, record);
    // The first place whose item does not come before the new one, as a sorted list box puts it.
    const auto posto =
        m_d.ordinato ? std::lower_bound(m_voci.begin(), m_voci.end(), voce, precedeAlfabeticamente)
                     : m_voci.end();
    const int riga = int(posto - m_voci.begin());
    beginInsertRows({}, riga, riga);
    m_voci.insert(riga, voce);
    endInsertRows();
    return riga;
}

bool ElencoArchivio::togliRecord(QByteArrayView record, int rigaProbabile) {
    const QString voce = testoVoce(m_d, record);
    int trovata = -1;
    if (rigaProbabile >= 0 && rigaProbabile < rowCount() && m_voci.at(rigaProbabile) == voce) {
        trovata = rigaProbabile;
    } else if (m_d.ordinato) {
        const auto it =
            std::lower_bound(m_voci.begin(), m_voci.end(), voce, precedeAlfabeticamente);
        if (it != m_voci.end() && *it == voce)
            trovata = int(it - m_voci.begin());
    } else {
        trovata = int(m_voci.indexOf(voce));
    }
    if (trovata < 0)
        return false;
    beginRemoveRows({}, trovata, trovata);
    m_voci.removeAt(trovata);
    endRemoveRows();
    return true;
}
