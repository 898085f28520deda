/*
 * Turns the texts of the payer list back into records: one scan groups the archive's records by
 * list text, then each item takes the front record of its group. A failed scan returns its error
 * and leaves `soggetti` empty.
 */
#include "print/soggetti.h"

#include "archives/archivio.h"

#include <QHash>
#include <deque>

Esito soggettiInElenco(const QStringList& vociElenco, std::vector<Soggetto>& soggetti) {
    soggetti.clear();
    const DescrizioneArchivio& d = descrizione(Archivio::esecutori);
    auto campo = [&d](QByteArrayView record, Campo c) {
        for (const CampoArchivio& ca : d.campi)
            if (ca.campo == c)
                return valoreCampo(record, ca);
        return QString();
    };
    QHash<QString, std::deque<Soggetto>> perTesto;
    const Esito e = scorriArchivio(d, contatore(d), [&](int, QByteArrayView record) {
        perTesto[testoVoce(d, record)].push_back(
            {campo(record, Campo::cognome), campo(record, Campo::nome),
             campo(record, Campo::indirizzo), campo(record, Campo::cap),
             campo(record, Campo::localita)});
        return true;
    });
    if (!e)
        return e;
    soggetti.reserve(static_cast<size_t>(vociElenco.size()));
    for (const QString& voce : vociElenco) {
        const auto coda = perTesto.find(voce);
        if (coda == perTesto.end() || coda->empty())
            continue;
        soggetti.push_back(std::move(coda->front()));
        // Popping gives a repeated text its next record: two equal items take the first and second
        // records, and a third with none left is skipped.
        coda->pop_front();
    }
    return Esito::riuscito();
}
