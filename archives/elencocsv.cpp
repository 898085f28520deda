#include "archives/elencocsv.h"

#include "storage/codifica.h"
#include "storage/csv.h"
#include "storage/disco.h"
#include "storage/percorsi.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

QList<ColonnaCsv> colonneDi(Archivio a) {
    switch (a) {
    case Archivio::esecutori:
        return {{Campo::cognome, {QStringLiteral("cognome")}},
                {Campo::nome, {QStringLiteral("nome")}},
                {Campo::indirizzo, {QStringLiteral("indirizzo"), QStringLiteral("via")}},
                {Campo::cap, {QStringLiteral("cap")}},
                {Campo::localita, {QStringLiteral("località"), QStringLiteral("comune")}}};
    case Archivio::intestati:
        return {{Campo::conto, {QStringLiteral("conto")}},
                {Campo::intestato1, {QStringLiteral("intestato1")}},
                {Campo::intestato2, {QStringLiteral("intestato2")}}};
    case Archivio::causali:
        return {{Campo::causale1, {QStringLiteral("causale1")}},
                {Campo::causale2, {QStringLiteral("causale2")}}};
    }
    return {};
}

QString mancaChiave(Archivio a) {
    switch (a) {
    case Archivio::esecutori:
        return QStringLiteral("manca il cognome");
    case Archivio::intestati:
        return QStringLiteral("manca la prima riga dell'intestatario (intestato1)");
    case Archivio::causali:
        return QStringLiteral("manca la prima riga della causale (causale1)");
    }
    return {};
}

// A value as a slip field holds it: one line, no spaces at its ends.
QString pulito(const QString& valore) {
    QString v = valore;
    for (QChar& c : v)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    return senzaSpazi(v);
}

// The places, in the stored text, of characters that Windows-1252 cannot hold.
QList<int> nonRappresentabili(const QString& valore, const QByteArray& memorizzato) {
    QList<int> posti;
    int k = 0;
    for (char32_t c : QStringView(valore).toUcs4()) {
        if (k >= memorizzato.size())
            break;
        if (memorizzato[k] == '?' && c != U'?')
            posti << k;
        ++k;
    }
    return posti;
}

const CampoArchivio& campoArchivio(const DescrizioneArchivio& d, Campo c) {
    for (const CampoArchivio& ca : d.campi)
        if (ca.campo == c)
            return ca;
    return d.campi.front();
}

} // namespace

const QList<ColonnaCsv>& colonneCsv(Archivio a) {
    static const QList<ColonnaCsv> colonne[3] = {colonneDi(Archivio::esecutori),
                                                 colonneDi(Archivio::intestati),
                                                 colonneDi(Archivio::causali)};
    return colonne[static_cast<int>(a)];
}

QString nomeColonnaNormale(const QString& nome) {
    QString normale;
    for (QChar c : nome.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber())
            normale += c.toLower();
    return normale;
}

Esito preparaImportazione(Archivio a, const QByteArray& contenuto, PianoImportazione& piano) {
    piano = {};
    piano.archivio = a;
    const DescrizioneArchivio& d = descrizione(a);
    const QList<ColonnaCsv>& colonne = colonneCsv(a);

    const TabellaCsv tabella = leggiCsv(decodificaTesto(contenuto));
    piano.separatore = tabella.separatore;
    if (tabella.righe.isEmpty())
        return Esito::errore(QStringLiteral("Il file è vuoto."));
    const RigaCsv& intestazione = tabella.righe.front();
    if (!intestazione.errore.isEmpty())
        return Esito::errore(QStringLiteral("La prima riga del file (riga %1) non si legge: %2.")
                                 .arg(intestazione.linea)
                                 .arg(intestazione.errore));

    // Which column of the file holds each field; -1 for a field the file does not have.
    QList<int> colonnaDi(colonne.size(), -1);
    for (qsizetype i = 0; i < intestazione.campi.size(); ++i) {
        const QString nome = nomeColonnaNormale(intestazione.campi[i]);
        bool presa = false;
        for (qsizetype c = 0; c < colonne.size() && !presa; ++c) {
            for (const QString& accettato : colonne[c].nomi) {
                if (nome == nomeColonnaNormale(accettato) && colonnaDi[c] < 0) {
                    colonnaDi[c] = int(i);
                    presa = true;
                    break;
                }
            }
        }
        if (!presa && !senzaSpazi(intestazione.campi[i]).isEmpty())
            piano.colonneIgnorate << senzaSpazi(intestazione.campi[i]);
    }
    qsizetype obbligatoria = 0;
    while (colonne[obbligatoria].campo != d.obbligatorio)
        ++obbligatoria;
    if (colonnaDi[obbligatoria] < 0) {
        QStringList nomi;
        for (const ColonnaCsv& c : colonne)
            nomi << c.nomi.front();
        return Esito::errore(
            QStringLiteral("Nella prima riga del file manca la colonna \"%1\". La prima riga deve "
                           "dare i nomi delle colonne: %2.")
                .arg(colonne[obbligatoria].nomi.front(), nomi.join(QStringLiteral(", "))));
    }

    piano.presenti = std::max<int>(contatore(d), 0);
    if (piano.presenti > 0)
        if (Esito e = leggiArchivio(d, piano.presenti, piano.blocco); !e)
            return e;
    QHash<QStringList, int> inArchivio;
    for (int i = piano.presenti; i >= 1; --i) // the first of equal keys wins, as in a search
        inArchivio.insert(chiaveRecord(d, recordDi(d, piano.blocco, i)), i);

    QHash<QStringList, int> nelFile; // key, line of the file
    for (qsizetype r = 1; r < tabella.righe.size(); ++r) {
        const RigaCsv& riga = tabella.righe[r];
        if (!riga.errore.isEmpty()) {
            piano.scartate << RigaScartata{riga.linea,
                                           QStringLiteral("riga illeggibile: ") + riga.errore};
            continue;
        }
        QByteArray record(d.lunghezzaRecord, ' ');
        RigaAnteprima vista;
        vista.linea = riga.linea;
        QString obbligatorio;
        for (qsizetype c = 0; c < colonne.size(); ++c) {
            const int i = colonnaDi[c];
            const QString valore =
                i >= 0 && i < riga.campi.size() ? pulito(riga.campi[i]) : QString();
            const CampoArchivio& ca = campoArchivio(d, colonne[c].campo);
            scriviTesto(record, ca.posizione, ca.larghezza, valore);
            if (colonne[c].campo == d.obbligatorio)
                obbligatorio = valore;
            if (piano.anteprima.size() < RIGHE_ANTEPRIMA) {
                const QByteArray memorizzato = aCp1252(valore).left(ca.larghezza);
                vista.valori << daCp1252(memorizzato);
                vista.segnati << nonRappresentabili(valore, memorizzato);
            }
        }
        if (obbligatorio.isEmpty()) {
            piano.scartate << RigaScartata{riga.linea, mancaChiave(a)};
            continue;
        }
        const QStringList chiave = chiaveRecord(d, record);
        if (const auto prima = nelFile.constFind(chiave); prima != nelFile.constEnd()) {
            piano.scartate << RigaScartata{
                riga.linea,
                QStringLiteral("la stessa voce è già alla riga %1 del file").arg(*prima)};
            continue;
        }
        nelFile.insert(chiave, riga.linea);
        if (const auto k = inArchivio.constFind(chiave); k != inArchivio.constEnd()) {
            piano.esistenti << qMakePair(*k, record);
            vista.esistente = true;
        } else {
            piano.nuovi << record;
        }
        if (piano.anteprima.size() < RIGHE_ANTEPRIMA)
            piano.anteprima << vista;
    }
    return Esito::riuscito();
}

EsitoImportazione eseguiImportazione(const PianoImportazione& piano, Doppioni scelta) {
    const auto nonFatta = [](const QString& motivo) {
        EsitoImportazione e;
        e.stato = EsitoImportazione::nonFatta;
        e.motivo = motivo;
        return e;
    };
    const DescrizioneArchivio& d = descrizione(piano.archivio);
    const qsizetype l = d.lunghezzaRecord;
    // The counter on disk, not only the one in memory: another copy of the program may have
    // changed the archive since the plan was made.
    bool cambiato = false;
    if (Esito e = rileggiContatore(d, cambiato); !e)
        return nonFatta(e.motivo);
    if (std::max<int>(contatore(d), 0) != piano.presenti ||
        piano.blocco.size() != piano.presenti * l)
        return nonFatta(QStringLiteral("L'elenco è cambiato dopo la lettura del file."));
    if (piano.troppe())
        return nonFatta(QStringLiteral("L'elenco conterrebbe più di %1 voci.").arg(MAX_VOCI));

    EsitoImportazione esito;
    QByteArray nuovo = piano.blocco;
    if (scelta == Doppioni::sostituisci) {
        for (const auto& [posizione, record] : piano.esistenti)
            nuovo.replace((posizione - 1) * l, l, record);
        esito.sostituite = int(piano.esistenti.size());
    }
    for (const QByteArray& record : piano.nuovi)
        nuovo += record;
    esito.aggiunte = int(piano.nuovi.size());
    if (esito.aggiunte == 0 && esito.sostituite == 0)
        return esito;

    // The file as it is, records beyond the counter included, to put back if "impost" fails.
    const QString percorso = percorsoFile(d.nomeFile);
    const bool esisteva = QFileInfo::exists(percorso);
    QByteArray vecchio;
    if (esisteva) {
        QFile file(percorso);
        if (!file.open(QIODevice::ReadOnly))
            return nonFatta(file.errorString());
        vecchio = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return nonFatta(file.errorString());
    }

    const auto totale = static_cast<qint16>(piano.presenti + esito.aggiunte);
    const EsitoCancellazione r = rimpiazzaArchivio(d, nuovo, totale, vecchio);
    switch (r.stato) {
    case EsitoCancellazione::nonFatta:
        if (!esisteva)
            QFile::remove(percorso); // put back as it was: no file, not an empty one
        return nonFatta(r.motivo);
    case EsitoCancellazione::fattaInParte:
        esito.stato = EsitoImportazione::fattaInParte;
        esito.motivo = r.motivo;
        return esito;
    default:
        return esito;
    }
}

Esito contenutoEsportazione(Archivio a, QByteArray& contenuto) {
    const DescrizioneArchivio& d = descrizione(a);
    const QList<ColonnaCsv>& colonne = colonneCsv(a);
    QList<QStringList> righe;
    QStringList intestazione;
    for (const ColonnaCsv& c : colonne)
        intestazione << c.nomi.front();
    righe << intestazione;
    // An empty archive gives the header alone: a sheet ready to be filled in.
    const int n = std::max<int>(contatore(d), 0);
    righe.reserve(n + 1);
    if (n > 0) {
        const Esito e = scorriArchivio(d, n, [&](int, QByteArrayView record) {
            QStringList riga;
            for (const ColonnaCsv& c : colonne)
                riga << valoreCampo(record, campoArchivio(d, c.campo));
            righe << riga;
            return true;
        });
        if (!e)
            return e;
    }
    contenuto = scriviCsv(righe);
    return Esito::riuscito();
}

Esito esportaElencoSu(Archivio a, const QString& percorso) {
    QByteArray contenuto;
    if (Esito e = contenutoEsportazione(a, contenuto); !e)
        return e;
    return salvaFileIntero(percorso, contenuto);
}
