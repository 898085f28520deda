#pragma once

#include "archives/archivio.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QStringList>

// The list of one archive as the slip form shows it: the list texts of its records, in record
// order or, for the payers, in alphabetical order (precedeAlfabeticamente).
class ElencoArchivio : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ElencoArchivio(const DescrizioneArchivio& d, QObject* genitore = nullptr);

    int rowCount(const QModelIndex& genitore = {}) const override;
    QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;

    QString testo(int riga) const { return m_voci.at(riga); }

    // Fills the list from records 1..counter of the archive file: the placeholder when the
    // counter is 0, nothing when a damaged "impost" gave a negative one. A file that cannot be
    // read leaves the list empty.
    Esito carica();
    // The items of records 1..n of a block read by leggiArchivio, leaving out record `tranne`.
    void riempiDaBlocco(const QByteArray& blocco, int n, int tranne = 0);
    void mostraSegnaposto();
    void svuota();

    // The item of `record` in its place: alphabetical for the payers, last for the others.
    // Returns its row.
    int aggiungiRecord(QByteArrayView record);
    // Takes away one item showing the text of `record`; `rigaProbabile` is tried first (the
    // record's row in a list in record order). False when no item shows that text.
    bool togliRecord(QByteArrayView record, int rigaProbabile = -1);

private:
    void riempi(QStringList voci);

    const DescrizioneArchivio& m_d;
    QStringList m_voci;
};
