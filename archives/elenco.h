#pragma once

#include "archives/archivio.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <vector>

// The list of one archive as the slip form shows it: the list texts of its records, in record
// order or, for the payers, in alphabetical order (storage/ordinealfabetico.h). A full archive has
// 32767 entries, so nothing here is an object per entry: the texts are kept as their
// Windows-1252 bytes one after the other and the order is an index over them. A text is
// decoded only when the view asks for a row it shows.
class ElencoArchivio : public QAbstractListModel {
    Q_OBJECT
public:
    using Testi = std::vector<char>;

    explicit ElencoArchivio(const DescrizioneArchivio& d, QObject* genitore = nullptr);

    int rowCount(const QModelIndex& genitore = {}) const override;
    QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;

    QString testo(int riga) const;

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
    quint32 nuovaVoce(QByteArrayView testo); // appends the text, returns the entry
    quint32 registraVoce(qsizetype inizio);  // the entry of the text m_testi ends with
    void riserva(int n);                     // room for n entries
    QByteArrayView testoDi(quint32 voce) const;
    bool precede(quint32 a, quint32 b) const;
    void aggiungiDalRecord(QByteArrayView record);
    void ordina();
    void azzera();

    const DescrizioneArchivio& m_d;
    Testi m_testi;                // the texts, Windows-1252, one after the other
    std::vector<quint32> m_inizi; // entry -> where its text starts; every entry stored, removed
                                  // ones included, in the order of their texts
    std::vector<quint32> m_righe; // row -> entry
};
