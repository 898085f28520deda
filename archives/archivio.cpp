#include "archives/archivio.h"

#include "storage/codifica.h"
#include "storage/contatori.h"
#include "storage/disco.h"
#include "storage/filerecord.h"
#include "storage/percorsi.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cerrno>

std::function<bool(PassoArchivio)> sondaArchivi;

namespace {

const QString SOSTITUISCI_SOGGETTO =
    QStringLiteral("In elenco esiste già il soggetto. Si vuole sovrascrivere i dati?");
const QString CANCELLA_SOGGETTO = QStringLiteral("Sei sicuro di voler cancellare il soggetto?");
const QString SOGGETTO_MAI_SALVATO =
    QStringLiteral("Il nome del soggetto da cancellare non è mai stato salvato nell'elenco");
const QString NESSUN_SOGGETTO = QStringLiteral("Nessun soggetto in elenco.");

std::vector<DescrizioneArchivio> costruisciDescrizioni() {
    std::vector<DescrizioneArchivio> d(3);

    d[0].archivio = Archivio::esecutori;
    d[0].nomeFile = NOME_ARCHESECUTORI;
    d[0].lunghezzaRecord = 95;
    d[0].campi = {{Campo::cognome, 0, 24},
                  {Campo::nome, 24, 24},
                  {Campo::indirizzo, 48, 24},
                  {Campo::cap, 72, 5},
                  {Campo::localita, 77, 18}};
    d[0].recordContatore = RECORD_ESECUTORI;
    d[0].contatore = &nEsecutori;
    d[0].ordinato = true;
    d[0].segnaposto = NESSUN_SOGGETTO;
    d[0].obbligatorio = Campo::cognome;
    d[0].chiave = {Campo::cognome, Campo::nome};
    d[0].mancaPerSalvare =
        QStringLiteral("Non è indicato il cognome di chi esegue il bollettino, per cui non è "
                       "possibile inserirlo nella lista.");
    d[0].domandaSostituzione = SOSTITUISCI_SOGGETTO;
    d[0].mancaPerCancellare = QStringLiteral(
        "Per riconoscere e cancellare un soggetto dall'elenco c'è bisogno del cognome.");
    d[0].archivioVuoto =
        QStringLiteral("Non ci sono soggetti inseriti nell'elenco di chi esegue i bollettini.");
    d[0].domandaCancellazione = CANCELLA_SOGGETTO;
    d[0].maiSalvato = SOGGETTO_MAI_SALVATO;

    d[1].archivio = Archivio::intestati;
    d[1].nomeFile = NOME_ARCHINTESTATI;
    d[1].lunghezzaRecord = 80;
    d[1].campi = {{Campo::conto, 0, 12}, {Campo::intestato1, 12, 34}, {Campo::intestato2, 46, 34}};
    d[1].recordContatore = RECORD_INTESTATI;
    d[1].contatore = &nIntestati;
    d[1].ordinato = false;
    d[1].segnaposto = NESSUN_SOGGETTO;
    d[1].obbligatorio = Campo::intestato1;
    d[1].chiave = {Campo::intestato1};
    d[1].mancaPerSalvare = QStringLiteral(
        "Non è indicato nessun intestato, per cui non è possibile inserirlo nella lista. Si "
        "ricorda che deve essere riempita la prima riga dell'intestatario.");
    d[1].domandaSostituzione = SOSTITUISCI_SOGGETTO;
    d[1].mancaPerCancellare =
        QStringLiteral("Per riconoscere e cancellare un soggetto intestato dall'elenco c'è "
                       "bisogno di riempire la prima riga.");
    d[1].archivioVuoto =
        QStringLiteral("Non ci sono soggetti inseriti nell'elenco degli intestati.");
    d[1].domandaCancellazione = CANCELLA_SOGGETTO;
    d[1].maiSalvato = SOGGETTO_MAI_SALVATO;

    d[2].archivio = Archivio::causali;
    d[2].nomeFile = NOME_ARCHCAUSALI;
    d[2].lunghezzaRecord = 160;
    d[2].campi = {{Campo::causale1, 0, 80}, {Campo::causale2, 80, 80}};
    d[2].recordContatore = RECORD_CAUSALI;
    d[2].contatore = &nCausali;
    d[2].ordinato = false;
    d[2].segnaposto = QStringLiteral("Nessuna causale in elenco.");
    d[2].obbligatorio = Campo::causale1;
    d[2].chiave = {Campo::causale1};
    d[2].mancaPerSalvare = QStringLiteral(
        "Non è indicata nessuna causale, per cui non è possibile inserirla nella lista. Si "
        "ricorda che deve essere riempita la prima riga.");
    d[2].domandaSostituzione =
        QStringLiteral("In elenco esiste già la causale. Si vuole sovrascrivere i dati?");
    d[2].mancaPerCancellare = QStringLiteral(
        "Per riconoscere e cancellare una causale dall'elenco c'è bisogno di riempire la "
        "prima riga.");
    d[2].archivioVuoto = QStringLiteral("Non ci sono causali inserite nell'elenco.");
    d[2].domandaCancellazione = QStringLiteral("Sei sicuro di voler cancellare la causale?");
    d[2].maiSalvato =
        QStringLiteral("Il nome della causale da cancellare non è mai stato salvato nell'elenco");
    return d;
}

const CampoArchivio& campoDi(const DescrizioneArchivio& d, Campo c) {
    return *std::find_if(d.campi.begin(), d.campi.end(),
                         [c](const CampoArchivio& ca) { return ca.campo == c; });
}

bool passo(PassoArchivio p) {
    return !sondaArchivi || sondaArchivi(p);
}

Esito simulato() {
    return Esito::errore(QStringLiteral("errore simulato"));
}

// Writes `dati` as the whole of a new "canc" and forces it to disk, so that a rename can never
// put a half-written file in the archive's place. "canc" is made anew each time: whatever has
// that name (an old "canc", a symbolic link to another file) is removed, never written through.
Esito scriviCanc(const QByteArray& dati) {
    const QString percorso = percorsoFile(NOME_CANC);
    Descrittore canc;
    if (Esito e = creaNuovo(percorso, canc); !e)
        return e;
    if (Esito e = scriviIn(canc.fd(), percorso, dati.constData(), dati.size(), 0); !e)
        return e;
    if (Esito e = sincronizza(canc.fd(), percorso); !e)
        return e;
    return canc.chiudi(percorso);
}

// One rename puts "canc" in the archive's place: there is no moment without an archive file.
Esito rinominaCanc(const DescrizioneArchivio& d) {
    if (!passo(PassoArchivio::rinominaCanc))
        return simulato();
    return rinomina(percorsoFile(NOME_CANC), percorsoFile(d.nomeFile));
}

} // namespace

Esito scriviContatoreDi(const DescrizioneArchivio& d, qint16 valore) {
    if (!passo(PassoArchivio::scriviContatore))
        return simulato();
    return scriviContatore(d.recordContatore, valore);
}

Esito sostituisciArchivio(const DescrizioneArchivio& d, const QByteArray& dati) {
    Esito e = scriviCanc(dati);
    if (e)
        e = rinominaCanc(d);
    if (!e)
        elimina(percorsoFile(NOME_CANC)); // a file or a link only: a directory in the way stays
    return e;
}

const DescrizioneArchivio& descrizione(Archivio a) {
    static const std::vector<DescrizioneArchivio> descrizioni = costruisciDescrizioni();
    return descrizioni[static_cast<std::size_t>(a)];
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

QString valoreCampo(QByteArrayView record, const CampoArchivio& c) {
    // The same text as senzaSpazi(leggiTesto(...)), decoded once: the field ends at a zero byte,
    // and the byte 0x20 is the only one that decodes to a space, so trimming the bytes first
    // trims the text. The lists decode every record of an archive this way.
    QByteArrayView campo =
        record.size() > c.posizione
            ? record.sliced(c.posizione,
                            std::min<qsizetype>(c.larghezza, record.size() - c.posizione))
            : QByteArrayView();
    if (const qsizetype zero = campo.indexOf('\0'); zero >= 0)
        campo.truncate(zero);
    while (!campo.isEmpty() && campo.front() == ' ')
        campo = campo.sliced(1);
    while (!campo.isEmpty() && campo.back() == ' ')
        campo.chop(1);
    return daCp1252(QByteArray::fromRawData(campo.data(), campo.size()));
}

QString testoVoce(const DescrizioneArchivio& d, QByteArrayView record) {
    if (d.archivio != Archivio::esecutori)
        return valoreCampo(record, campoDi(d, d.obbligatorio));
    const QString cognome = valoreCampo(record, campoDi(d, Campo::cognome));
    const QString nome = valoreCampo(record, campoDi(d, Campo::nome));
    return nome.isEmpty() ? cognome : cognome + QStringLiteral("   ") + nome;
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
    if (Esito e = leggiContatore(d.recordContatore, valore); !e)
        return contatoreInaffidabile(d, e.motivo);
    if (valore < 0)
        return contatoreInaffidabile(d, QStringLiteral("è negativo (%1)").arg(valore));
    qint64 presenti = 0;
    if (Esito e = recordNelFile(d, presenti); !e)
        return e;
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

Esito riparaContatori() {
    Esito primo;
    for (Archivio a : tuttiGliArchivi()) {
        const DescrizioneArchivio& d = descrizione(a);
        // The file's length counts nothing anywhere else: the counter alone says which records
        // are entries. Here it is the only witness left when the counter is impossible: a
        // negative value, or one above the records there are, which a deletion interrupted
        // between its rename and its counter leaves behind. Such a counter would hide every
        // entry, or show blank items that no command can remove.
        qint64 presenti = 0;
        if (Esito e = recordNelFile(d, presenti); !e) {
            if (primo)
                primo = e;
            continue;
        }
        const qint16 prima = contatore(d);
        if (prima >= 0 && prima <= presenti)
            continue;
        contatore(d) = static_cast<qint16>(std::min<qint64>(presenti, MAX_VOCI));
        if (Esito e = scriviContatoreDi(d, contatore(d)); !e && primo)
            primo = e;
    }
    return primo;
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
        archivio.scrivi(posizione, prima);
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
            archivio.apri(percorsoFile(d.nomeFile), d.lunghezzaRecord);
        if (archivio.aperto() && lunghezza < qint64(nuovo) * d.lunghezzaRecord)
            archivio.tronca(lunghezza);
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
    if (Esito e = sostituisciArchivio(d, nuovo); !e)
        return {EsitoCancellazione::nonFatta, e.motivo};
    if (Esito e = scriviContatoreDi(d, nuovoContatore); !e) {
        // "impost" still holds the old counter: put the old archive back so that the two agree.
        if (sostituisciArchivio(d, vecchio))
            return {EsitoCancellazione::nonFatta, e.motivo};
        // Nothing more can be done on disk; memory follows the archive file, which is what the
        // list is built from. The next start-up brings the counter in line with the file.
        contatore(d) = nuovoContatore;
        return {EsitoCancellazione::fattaInParte, e.motivo};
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
        elimina(percorsoFile(d.nomeFile)); // an empty file holds no entry either
    return esito;
}

EsitoCancellazione cancellaArchivio(const DescrizioneArchivio& d) {
    const QString percorso = percorsoFile(d.nomeFile);
    const qint16 prima = contatore(d);
    if (prima == 0 && !QFileInfo::exists(percorso) && !QFileInfo(percorso).isSymLink())
        return {EsitoCancellazione::nienteDaFare, {}};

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
    sincronizzaCartella(percorsoDati());
    contatore(d) = 0;
    return {};
}
