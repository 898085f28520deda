#include "archives/archivio.h"

#include "storage/codifica.h"
#include "storage/contatori.h"
#include "storage/disco.h"
#include "storage/filerecord.h"
#include "storage/percorsi.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cerrno>

namespace {

const CampoArchivio& campoDi(const DescrizioneArchivio& d, Campo c) {
    return *std::find_if(d.campi.begin(), d.campi.end(),
                         [c](const CampoArchivio& ca) { return ca.campo == c; });
}

} // namespace

Esito scriviContatoreDi(const DescrizioneArchivio& d, qint16 valore) {
    return scriviContatore(d.recordContatore, valore);
}

Esito sostituisciArchivio(const DescrizioneArchivio& d, const QByteArray& dati) {
    // Written whole to "canc", made anew (whatever had that name, an old "canc" or a symbolic
    // link to another file, is removed, never written through), synced, then renamed over the
    // archive in one step: there is no moment without an archive file, nor with half of one.
    return sostituisciFile(percorsoFile(d.nomeFile), dati, percorsoFile(NOME_CANC));
}

const std::vector<Archivio>& tuttiGliArchivi() {
    static const std::vector<Archivio> tutti = {Archivio::esecutori, Archivio::intestati,
                                                Archivio::causali};
    return tutti;
}

qint16& contatore(const DescrizioneArchivio& d) {
    return *d.contatore;
}

QByteArray componiRecord(const DescrizioneArchivio& d, const Versamento& v) {
    QByteArray record(d.lunghezzaRecord, ' ');
    for (const CampoArchivio& c : d.campi)
        scriviTesto(record, c.posizione, c.larghezza, senzaSpazi(v[c.campo]));
    return record;
}

QByteArrayView campoGrezzo(QByteArrayView record, const CampoArchivio& c) {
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

QString valoreCampo(QByteArrayView record, const CampoArchivio& c) {
    // The same text as senzaSpazi(leggiTesto(...)), decoded once: the byte 0x20 is the only one
    // that decodes to a space, so trimming the bytes first trims the text.
    const QByteArrayView campo = campoGrezzo(record, c);
    return daCp1252(campo.data(), campo.size());
}

QByteArray testoVoceCp1252(const DescrizioneArchivio& d, QByteArrayView record) {
    if (d.archivio != Archivio::esecutori)
        return campoGrezzo(record, campoDi(d, d.obbligatorio)).toByteArray();
    const QByteArrayView cognome = campoGrezzo(record, campoDi(d, Campo::cognome));
    const QByteArrayView nome = campoGrezzo(record, campoDi(d, Campo::nome));
    QByteArray testo;
    testo.reserve(cognome.size() + 3 + nome.size());
    testo.append(cognome);
    if (!nome.isEmpty())
        testo.append("   ").append(nome);
    return testo;
}

QString testoVoce(const DescrizioneArchivio& d, QByteArrayView record) {
    return daCp1252(testoVoceCp1252(d, record));
}

QStringList chiaveRecord(const DescrizioneArchivio& d, QByteArrayView record) {
    QStringList chiave;
    for (Campo c : d.chiave)
        chiave << valoreCampo(record, campoDi(d, c));
    return chiave;
}

QStringList chiaveVoce(const DescrizioneArchivio& d, const QString& testo) {
    if (d.archivio != Archivio::esecutori)
        return {senzaSpazi(testo)};
    const qsizetype separatore = testo.indexOf(QStringLiteral("   "));
    if (separatore < 0)
        return {senzaSpazi(testo), QString()};
    return {senzaSpazi(testo.left(separatore)), senzaSpazi(testo.mid(separatore + 3))};
}

QStringList chiaveVersamento(const DescrizioneArchivio& d, const Versamento& v) {
    return chiaveRecord(d, componiRecord(d, v));
}

namespace {

// Opens the archive for reading its records; a missing file is created empty, as every open of
// an archive does, and anything but a regular file is refused without waiting on it.
Esito apriPerLeggere(const DescrizioneArchivio& d, FileRecord& file) {
    return apriFileDati(file, d.nomeFile, d.lunghezzaRecord, Accesso::lettura);
}

QString nomeBreve(const QString& nomeFile) {
    return nomeFile.mid(1);
}

// The reason a save or a deletion is refused when the counter in "impost" cannot be trusted.
Esito contatoreInaffidabile(const DescrizioneArchivio& d, const QString& perche) {
    return Esito::errore(
        QStringLiteral("il numero di voci di \"%1\" nel file dei contatori \"%2\" non è "
                       "affidabile: %3.")
            .arg(nomeBreve(d.nomeFile), percorsoFile(NOME_IMPOST), perche));
}

// The number of whole records in the archive file; a missing file holds none. The file is not
// created: a refused operation leaves the folder as it was.
Esito recordNelFile(const DescrizioneArchivio& d, qint64& quanti) {
    quanti = 0;
    FileRecord file;
    if (Esito e = apriFileDati(file, d.nomeFile, d.lunghezzaRecord, Accesso::soloSeEsiste); !e)
        return e.codice == ENOENT ? Esito::riuscito() : e;
    if (Esito e = file.recordInteri(quanti); !e)
        return e;
    return file.chiudi();
}

// A counter read back from "impost" that is about to decide where records are written: it must
// be readable and writable, not negative, and no larger than the records the archive holds.
// The check runs before anything is written, so a refusal changes nothing on disk.
Esito contatoreDaScrivere(const DescrizioneArchivio& d, qint16& valore) {
    bool scritto = false;
    if (Esito e = leggiContatore(d.recordContatore, valore, &scritto); !e)
        return contatoreInaffidabile(d, e.motivo);
    if (valore < 0)
        return contatoreInaffidabile(d, QStringLiteral("è negativo (%1)").arg(valore));
    qint64 presenti = 0;
    if (Esito e = recordNelFile(d, presenti); !e)
        return e;
    // A counter missing from the file reads as 0: the next entry would go over the first one.
    if (!scritto && presenti > 0)
        return contatoreInaffidabile(d, QStringLiteral("manca, ma \"%1\" contiene %2 voci")
                                            .arg(percorsoFile(d.nomeFile))
                                            .arg(presenti));
    if (valore > presenti)
        return contatoreInaffidabile(d, QStringLiteral("dice %1, ma \"%2\" contiene %3 voci")
                                            .arg(valore)
                                            .arg(percorsoFile(d.nomeFile))
                                            .arg(presenti));
    return Esito::riuscito();
}

// The counter on disk must still be the one the caller worked from (a search, a list).
Esito contatoreInvariato(const DescrizioneArchivio& d, int atteso, qint16& valore) {
    if (Esito e = contatoreDaScrivere(d, valore); !e)
        return e;
    if (valore != atteso)
        return Esito::errore(QStringLiteral("\"%1\" è stato modificato da un altro programma "
                                            "(%2 voci invece di %3).")
                                 .arg(percorsoFile(d.nomeFile))
                                 .arg(valore)
                                 .arg(atteso));
    return Esito::riuscito();
}

} // namespace

Esito leggiArchivio(const DescrizioneArchivio& d, int n, QByteArray& blocco) {
    blocco.clear();
    FileRecord file;
    if (Esito e = apriPerLeggere(d, file); !e)
        return e;
    if (n <= 0)
        return file.chiudi();
    if (Esito e = file.leggiRecord(1, n, blocco); !e) {
        blocco.clear();
        return e;
    }
    return file.chiudi();
}

Esito scorriArchivio(const DescrizioneArchivio& d, int n,
                     const std::function<bool(int, QByteArrayView)>& perRecord) {
    FileRecord file;
    if (Esito e = apriPerLeggere(d, file); !e)
        return e;
    // A few hundred records at a time: a full archive takes a handful of reads and no buffer of
    // megabytes.
    constexpr int PER_VOLTA = 256;
    QByteArray pezzo;
    for (int primo = 1; primo <= n; primo += PER_VOLTA) {
        const int quanti = std::min(PER_VOLTA, n - primo + 1);
        if (Esito e = file.leggiRecord(primo, quanti, pezzo); !e)
            return e;
        for (int i = 0; i < quanti; ++i) {
            const QByteArrayView record =
                QByteArrayView(pezzo).sliced(qsizetype(i) * d.lunghezzaRecord, d.lunghezzaRecord);
            if (!perRecord(primo + i, record))
                return Esito::riuscito();
        }
    }
    return file.chiudi();
}

QByteArrayView recordDi(const DescrizioneArchivio& d, const QByteArray& blocco, int n) {
    return QByteArrayView(blocco).sliced(qsizetype(n - 1) * d.lunghezzaRecord, d.lunghezzaRecord);
}

Esito vociElenco(const DescrizioneArchivio& d, QStringList& voci) {
    voci.clear();
    const int n = contatore(d);
    if (n < 0)
        return Esito::riuscito();
    if (n == 0) {
        voci << d.segnaposto;
        return Esito::riuscito();
    }
    voci.reserve(n);
    return scorriArchivio(d, n, [&](int, QByteArrayView record) {
        voci << testoVoce(d, record);
        return true;
    });
}

Esito cerca(const DescrizioneArchivio& d, const Versamento& v, Ricerca& ricerca,
            const std::function<void(const QByteArray&)>& perRecord) {
    ricerca = {};
    const int n = std::max<int>(contatore(d), 0);
    if (Esito e = leggiArchivio(d, n, ricerca.blocco); !e)
        return e;
    ricerca.letti = n;
    const QStringList chiave = chiaveVersamento(d, v);
    for (int i = 1; i <= n; ++i) {
        const QByteArrayView record = recordDi(d, ricerca.blocco, i);
        if (perRecord)
            perRecord(record.toByteArray());
        if (chiaveRecord(d, record) == chiave) {
            ricerca.posizione = i;
            break;
        }
    }
    return Esito::riuscito();
}

Esito trovaVoce(const DescrizioneArchivio& d, const QString& testo, QByteArray& record) {
    record.clear();
    const QStringList chiave = chiaveVoce(d, testo);
    return scorriArchivio(d, contatore(d), [&](int, QByteArrayView r) {
        if (chiaveRecord(d, r) != chiave)
            return true;
        record = r.toByteArray();
        return false;
    });
}

Esito rileggiContatore(const DescrizioneArchivio& d, bool& cambiato) {
    qint16 valore = 0;
    cambiato = false;
    if (Esito e = contatoreDaScrivere(d, valore); !e)
        return e;
    cambiato = valore != contatore(d);
    contatore(d) = valore;
    return Esito::riuscito();
}

QStringList riparaContatori(const std::array<bool, 3>& presenti) {
    QStringList problemi;
    for (Archivio a : tuttiGliArchivi()) {
        const DescrizioneArchivio& d = descrizione(a);
        // The file's length counts nothing anywhere else: the counter alone says which records
        // are entries. Here it is the only witness left when the counter is impossible: a
        // negative value, one above the records there are (which a deletion interrupted
        // between its rename and its counter leaves behind), or none at all in "impost". Such a
        // counter would hide every entry, show blank items that no command can remove, or let
        // the next save write over the first entry.
        qint64 record = 0;
        if (Esito e = recordNelFile(d, record); !e) {
            problemi << e.motivo;
            continue;
        }
        const qint16 prima = contatore(d);
        const bool manca = !presenti[std::size_t(d.recordContatore - 1)];
        if (prima >= 0 && prima <= record && !(manca && prima != record))
            continue;
        contatore(d) = static_cast<qint16>(std::min<qint64>(record, MAX_VOCI));
        if (Esito e = scriviContatoreDi(d, contatore(d)); !e)
            problemi << e.motivo;
    }
    return problemi;
}

namespace {

// What a killed run may leave in the data folder: "canc", and a new file that had its name for
// the instant before its rename. Neither is ever read, and no later operation needs them.
void togliAvanzi() {
    const QDir cartella(percorsoDati());
    for (const QFileInfo& f : cartella.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (f.isDir() || (f.fileName() != NOME_CANC.mid(1) && !eNomeTemporaneo(f.fileName())))
            continue;
        (void)elimina(f.filePath());
    }
}

} // namespace

QStringList avviaArchivi() {
    QStringList problemi;
    std::array<bool, 3> presenti{true, true, true};
    if (Esito e = leggiContatori(&presenti); !e) {
        problemi << e.motivo;
        // Start-up's fallback: the counters as they stand go to "impost2", never read. The
        // counters not read stay as they are; nothing is written to "impost" after this.
        (void)scriviContatori(NOME_IMPOST2);
        presenti = {true, true, true};
    }
    problemi << riparaContatori(presenti);
    togliAvanzi();
    return problemi;
}

Esito sostituisci(const DescrizioneArchivio& d, int posizione, const Versamento& v) {
    qint16 n = 0;
    if (Esito e = contatoreInvariato(d, contatore(d), n); !e)
        return e;
    if (posizione < 1 || posizione > n)
        return Esito::errore(QStringLiteral("Voce da sostituire non valida"));
    FileRecord archivio;
    if (Esito e = apriFileDati(archivio, d.nomeFile, d.lunghezzaRecord); !e)
        return e;
    QByteArray prima;
    if (Esito e = archivio.leggi(posizione, prima); !e)
        return e;
    Esito e = archivio.scrivi(posizione, componiRecord(d, v));
    if (e)
        e = archivio.sincronizza();
    if (!e) {
        // The entry stays as it was for every reader, as the message will say.
        (void)archivio.scrivi(posizione, prima);
        return e;
    }
    return archivio.chiudi();
}

Esito aggiungi(const DescrizioneArchivio& d, const Versamento& v) {
    qint16 n = 0;
    if (Esito e = contatoreInvariato(d, std::max<int>(contatore(d), 0), n); !e)
        return e;
    if (n >= MAX_VOCI)
        return Esito::errore(QStringLiteral("L'archivio contiene già %1 voci").arg(MAX_VOCI));
    const auto nuovo = static_cast<qint16>(n + 1);

    // The record reaches the disk before the counter that makes it an entry, so a power cut can
    // leave a record past the counter (never read) but never a counter past the records.
    FileRecord archivio;
    if (Esito e = apriFileDati(archivio, d.nomeFile, d.lunghezzaRecord); !e)
        return e;
    qint64 lunghezza = 0;
    if (Esito e = archivio.dimensione(lunghezza); !e)
        return e;
    // What a failed save leaves is taken away again, so that "not saved" is the whole truth.
    const auto annulla = [&](const Esito& e) {
        if (!archivio.aperto())
            (void)archivio.apri(percorsoFile(d.nomeFile), d.lunghezzaRecord);
        if (archivio.aperto() && lunghezza < qint64(nuovo) * d.lunghezzaRecord)
            (void)archivio.tronca(lunghezza);
        return e;
    };
    if (Esito e = archivio.scrivi(nuovo, componiRecord(d, v)); !e)
        return annulla(e);
    if (Esito e = archivio.sincronizza(); !e)
        return annulla(e);
    if (Esito e = archivio.chiudi(); !e)
        return annulla(e);
    if (Esito e = scriviContatoreDi(d, nuovo); !e)
        return annulla(e);
    contatore(d) = nuovo;
    return Esito::riuscito();
}

EsitoCancellazione rimpiazzaArchivio(const DescrizioneArchivio& d, const QByteArray& nuovo,
                                     qint16 nuovoContatore, const QByteArray& vecchio) {
    const qint16 vecchioContatore = contatore(d);
    if (nuovoContatore <= vecchioContatore) {
        if (Esito e = sostituisciArchivio(d, nuovo); !e)
            return {EsitoCancellazione::nonFatta, e.motivo};
        if (Esito e = scriviContatoreDi(d, nuovoContatore); !e) {
            // "impost" still holds the old counter: put the old archive back so that the two
            // agree.
            if (sostituisciArchivio(d, vecchio))
                return {EsitoCancellazione::nonFatta, e.motivo};
            // Nothing more can be done on disk; memory follows the archive file, which is what
            // the list is built from. The next start-up brings the counter in line with the file.
            contatore(d) = nuovoContatore;
            return {EsitoCancellazione::fattaInParte, e.motivo};
        }
        contatore(d) = nuovoContatore;
        return {};
    }

    // Longer: the old file must hold no record past its counter, or the new counter would make
    // it an entry until the rename. Such records are never read; only the counter's are kept.
    const qint64 tenuti = qint64(std::max<qint16>(vecchioContatore, 0)) * d.lunghezzaRecord;
    if (vecchio.size() > tenuti) {
        FileRecord file;
        Esito e = apriFileDati(file, d.nomeFile, d.lunghezzaRecord);
        if (e)
            e = file.tronca(tenuti);
        if (e)
            e = file.sincronizza();
        if (e)
            e = file.chiudi();
        if (!e)
            return {EsitoCancellazione::nonFatta, e.motivo};
    }
    if (Esito e = scriviContatoreDi(d, nuovoContatore); !e)
        return {EsitoCancellazione::nonFatta, e.motivo};
    if (Esito e = sostituisciArchivio(d, nuovo); !e) {
        // Back to the old counter. Should that fail too, "impost" counts records the old file
        // does not have: every write checks it and refuses, and start-up sets it back to them.
        (void)scriviContatoreDi(d, vecchioContatore);
        return {EsitoCancellazione::nonFatta, e.motivo};
    }
    contatore(d) = nuovoContatore;
    return {};
}

EsitoCancellazione cancellaVoce(const DescrizioneArchivio& d, const Ricerca& ricerca) {
    const int n = ricerca.letti;
    const int k = ricerca.posizione;
    const qsizetype l = d.lunghezzaRecord;
    qint16 suDisco = 0;
    if (Esito e = contatoreInvariato(d, n, suDisco); !e)
        return {EsitoCancellazione::nonFatta, e.motivo};
    if (k < 1 || k > n || ricerca.blocco.size() != n * l)
        return {EsitoCancellazione::nonFatta, QStringLiteral("Voce da cancellare non valida")};

    QByteArray nuovo = ricerca.blocco.left((k - 1) * l);
    nuovo += ricerca.blocco.mid(k * l);
    const auto rimasti = static_cast<qint16>(n - 1);
    EsitoCancellazione esito = rimpiazzaArchivio(d, nuovo, rimasti, ricerca.blocco);
    if (esito.stato == EsitoCancellazione::fatta && rimasti == 0)
        (void)elimina(percorsoFile(d.nomeFile)); // an empty file holds no entry either
    return esito;
}

EsitoCancellazione cancellaArchivio(const DescrizioneArchivio& d) {
    const QString percorso = percorsoFile(d.nomeFile);
    const qint16 prima = contatore(d);
    if (prima == 0 && !QFileInfo::exists(percorso) && !QFileInfo(percorso).isSymLink())
        return {EsitoCancellazione::nienteDaFare, {}};
    // An archive in the place of which there is a pipe, a folder or a device is not ours to
    // remove: it is left as the start-up message described it.
    qint64 record = 0;
    if (Esito e = recordNelFile(d, record); !e)
        return {EsitoCancellazione::nonFatta, e.motivo};

    if (Esito e = scriviContatoreDi(d, 0); !e)
        return {EsitoCancellazione::nonFatta, e.motivo};
    if (Esito e = elimina(percorso); !e && e.codice != ENOENT) {
        if (scriviContatoreDi(d, prima))
            return {EsitoCancellazione::nonFatta, e.motivo};
        // "impost" says 0 and cannot be changed back: the archive is empty as far as every
        // operation is concerned, though its old file is still there.
        contatore(d) = 0;
        return {EsitoCancellazione::fattaInParte, e.motivo};
    }
    (void)sincronizzaCartella(percorsoDati());
    contatore(d) = 0;
    return {};
}
