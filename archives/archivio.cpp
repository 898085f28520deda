#include "archives/archivio.h"

#include "storage/codifica.h"
#include "storage/contatori.h"
#include "storage/filerecord.h"
#include "storage/percorsi.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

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

Esito erroreDiSistema(const QString& cosa, const QString& percorso) {
    return Esito::errore(
        QStringLiteral("%1 %2: %3").arg(cosa, percorso, QString::fromLocal8Bit(strerror(errno))));
}

Esito scriviContatoreDi(const DescrizioneArchivio& d, qint16 valore) {
    if (!passo(PassoArchivio::scriviContatore))
        return simulato();
    return scriviContatore(d.recordContatore, valore);
}

// Writes `dati` as the whole of "canc" and forces it to disk, so that a rename can never put
// a half-written file in the archive's place.
Esito scriviCanc(const QByteArray& dati) {
    QFile canc(percorsoFile(NOME_CANC));
    const auto fallito = [&canc](const QString& cosa) {
        return Esito::errore(
            QStringLiteral("%1 %2: %3").arg(cosa, canc.fileName(), canc.errorString()));
    };
    if (!canc.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fallito(QStringLiteral("Impossibile creare"));
    if (canc.write(dati) != dati.size() || !canc.flush())
        return fallito(QStringLiteral("Impossibile scrivere"));
    if (::fsync(canc.handle()) != 0)
        return erroreDiSistema(QStringLiteral("Impossibile scrivere su disco"), canc.fileName());
    canc.close();
    if (canc.error() != QFileDevice::NoError)
        return fallito(QStringLiteral("Impossibile scrivere"));
    return Esito::riuscito();
}

// One rename puts "canc" in the archive's place: there is no moment without an archive file.
Esito rinominaCanc(const DescrizioneArchivio& d) {
    const QString da = percorsoFile(NOME_CANC);
    const QString a = percorsoFile(d.nomeFile);
    if (!passo(PassoArchivio::rinominaCanc))
        return simulato();
    if (::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) != 0)
        return erroreDiSistema(QStringLiteral("Impossibile rinominare %1 in").arg(da), a);
    // Make the rename itself durable. A failure here leaves the new archive in place and
    // readable, so it is not reported.
    const int cartella =
        ::open(QFile::encodeName(percorsoDati()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (cartella >= 0) {
        ::fsync(cartella);
        ::close(cartella);
    }
    return Esito::riuscito();
}

Esito sostituisciArchivio(const DescrizioneArchivio& d, const QByteArray& dati) {
    Esito e = scriviCanc(dati);
    if (e)
        e = rinominaCanc(d);
    if (!e)
        QFile::remove(percorsoFile(NOME_CANC)); // a file only: a directory in the way stays
    return e;
}

} // namespace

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

Esito erroreLettura(const QFile& file) {
    return Esito::errore(
        QStringLiteral("Impossibile leggere %1: %2").arg(file.fileName(), file.errorString()));
}

// Opens the archive for reading its records. It goes through FileRecord first so that a missing
// file is created, as every open of an archive does; the records are then read in large pieces
// rather than one seek each.
Esito apriPerLeggere(const DescrizioneArchivio& d, QFile& file) {
    FileRecord archivio;
    if (Esito e = apriFileDati(archivio, d.nomeFile, d.lunghezzaRecord); !e)
        return e;
    if (Esito e = archivio.chiudi(); !e)
        return e;
    file.setFileName(percorsoFile(d.nomeFile));
    return file.open(QIODevice::ReadOnly) ? Esito::riuscito() : erroreLettura(file);
}

// Reads `dimensione` bytes at the current place; past the end of the file they are zero, which
// is a blank record.
Esito leggiPezzo(QFile& file, QByteArray& pezzo, qsizetype dimensione) {
    pezzo.resize(dimensione);
    const qint64 letti = file.read(pezzo.data(), dimensione);
    if (letti < 0)
        return erroreLettura(file);
    std::fill(pezzo.begin() + letti, pezzo.end(), '\0');
    return Esito::riuscito();
}

} // namespace

Esito leggiArchivio(const DescrizioneArchivio& d, int n, QByteArray& blocco) {
    blocco.clear();
    QFile file;
    if (Esito e = apriPerLeggere(d, file); !e)
        return e;
    if (n <= 0)
        return Esito::riuscito();
    if (Esito e = leggiPezzo(file, blocco, qsizetype(n) * d.lunghezzaRecord); !e) {
        blocco.clear();
        return e;
    }
    return Esito::riuscito();
}

Esito scorriArchivio(const DescrizioneArchivio& d, int n,
                     const std::function<bool(int, QByteArrayView)>& perRecord) {
    QFile file;
    if (Esito e = apriPerLeggere(d, file); !e)
        return e;
    // A few hundred records at a time: a full archive takes a handful of reads and no buffer of
    // megabytes.
    constexpr int PER_VOLTA = 256;
    QByteArray pezzo;
    for (int primo = 1; primo <= n; primo += PER_VOLTA) {
        const int quanti = std::min(PER_VOLTA, n - primo + 1);
        if (Esito e = leggiPezzo(file, pezzo, qsizetype(quanti) * d.lunghezzaRecord); !e)
            return e;
        for (int i = 0; i < quanti; ++i) {
            const QByteArrayView record =
                QByteArrayView(pezzo).sliced(qsizetype(i) * d.lunghezzaRecord, d.lunghezzaRecord);
            if (!perRecord(primo + i, record))
                return Esito::riuscito();
        }
    }
    return Esito::riuscito();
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

Esito sostituisci(const DescrizioneArchivio& d, int posizione, const Versamento& v) {
    FileRecord archivio;
    if (Esito e = apriFileDati(archivio, d.nomeFile, d.lunghezzaRecord); !e)
        return e;
    if (Esito e = archivio.scrivi(posizione, componiRecord(d, v)); !e)
        return e;
    return archivio.chiudi();
}

Esito aggiungi(const DescrizioneArchivio& d, const Versamento& v) {
    const int presenti = std::max<int>(contatore(d), 0);
    if (presenti >= MAX_VOCI)
        return Esito::errore(QStringLiteral("L'archivio contiene già %1 voci").arg(MAX_VOCI));
    const auto nuovo = static_cast<qint16>(presenti + 1);

    FileRecord archivio;
    if (Esito e = apriFileDati(archivio, d.nomeFile, d.lunghezzaRecord); !e)
        return e;
    if (Esito e = archivio.scrivi(nuovo, componiRecord(d, v)); !e)
        return e;
    if (Esito e = archivio.chiudi(); !e)
        return e;
    if (Esito e = scriviContatoreDi(d, nuovo); !e)
        return e;
    contatore(d) = nuovo;
    return Esito::riuscito();
}

EsitoCancellazione cancellaVoce(const DescrizioneArchivio& d, const Ricerca& ricerca) {
    const int n = ricerca.letti;
    const int k = ricerca.posizione;
    const qsizetype l = d.lunghezzaRecord;
    if (k < 1 || k > n || ricerca.blocco.size() != n * l)
        return {EsitoCancellazione::nonFatta, QStringLiteral("Voce da cancellare non valida")};

    QByteArray nuovo = ricerca.blocco.left((k - 1) * l);
    nuovo += ricerca.blocco.mid(k * l);
    if (Esito e = sostituisciArchivio(d, nuovo); !e)
        return {EsitoCancellazione::nonFatta, e.motivo};

    const auto rimasti = static_cast<qint16>(n - 1);
    if (Esito e = scriviContatoreDi(d, rimasti); !e) {
        // "impost" still holds n: put the old archive back so that the two agree again.
        if (sostituisciArchivio(d, ricerca.blocco))
            return {EsitoCancellazione::nonFatta, e.motivo};
        // Nothing more can be done on disk; memory follows the archive file, which is what the
        // list is built from.
        contatore(d) = rimasti;
        return {EsitoCancellazione::fattaInParte, e.motivo};
    }
    contatore(d) = rimasti;
    if (rimasti == 0)
        QFile::remove(percorsoFile(d.nomeFile)); // an empty file holds no entry either
    return {};
}

EsitoCancellazione cancellaArchivio(const DescrizioneArchivio& d) {
    const QString percorso = percorsoFile(d.nomeFile);
    const qint16 prima = contatore(d);
    if (prima == 0 && !QFileInfo::exists(percorso))
        return {EsitoCancellazione::nienteDaFare, {}};

    if (Esito e = scriviContatoreDi(d, 0); !e)
        return {EsitoCancellazione::nonFatta, e.motivo};
    if (::unlink(QFile::encodeName(percorso).constData()) != 0 && errno != ENOENT) {
        const Esito e = erroreDiSistema(QStringLiteral("Impossibile eliminare"), percorso);
        if (scriviContatoreDi(d, prima))
            return {EsitoCancellazione::nonFatta, e.motivo};
        // "impost" says 0 and cannot be changed back: the archive is empty as far as every
        // operation is concerned, though its old file is still there.
        contatore(d) = 0;
        return {EsitoCancellazione::fattaInParte, e.motivo};
    }
    contatore(d) = 0;
    return {};
}
