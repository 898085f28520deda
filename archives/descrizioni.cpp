// The three archives as descrizione() gives them: each one's file, record layout, counter, list
// and the messages the user reads about it. The code that writes the files is in archivio.cpp.
#include "archives/archivio.h"

#include "storage/contatori.h"
#include "storage/percorsi.h"

namespace {

// Payers and account holders are both called "soggetto" in the messages, so these four texts serve
// both descriptions. They are copied into the descriptions when costruisciDescrizioni() runs, so
// descrizione() must not be called before this file's own constants are initialised.
const QString SOSTITUISCI_SOGGETTO =
    QStringLiteral("In elenco esiste già il soggetto. Si vuole sovrascrivere i dati?");
const QString CANCELLA_SOGGETTO = QStringLiteral("Sei sicuro di voler cancellare il soggetto?");
const QString SOGGETTO_MAI_SALVATO =
    QStringLiteral("Il nome del soggetto da cancellare non è mai stato salvato nell'elenco");
const QString NESSUN_SOGGETTO = QStringLiteral("Nessun soggetto in elenco.");

// The order of the three blocks matters: descrizione() uses the numeric value of Archivio as an
// index into this vector. In each block the fields follow one another without gaps and their
// widths add up to lunghezzaRecord. Moving or resizing a field changes how files already on disk
// are read.
std::vector<DescrizioneArchivio> costruisciDescrizioni() {
    std::vector<DescrizioneArchivio> d;
    // Fields: 24 + 24 + 24 + 5 + 18 = 95 bytes. The key is surname and first name together, so two
    // payers with the same surname and different first names are separate entries, while only the
    // surname is required. The counter is held by address, so a reader of the description gets its
    // current value and not the one at construction.
    d.push_back({
        .archivio = Archivio::esecutori,
        .nomeFile = NOME_ARCHESECUTORI,
        .lunghezzaRecord = 95,
        .campi =
            {{Campo::cognome, 0, 24, {QStringLiteral("cognome")}},
             {Campo::nome, 24, 24, {QStringLiteral("nome")}},
             {Campo::indirizzo, 48, 24, {QStringLiteral("indirizzo"), QStringLiteral("via")}},
             {Campo::cap, 72, 5, {QStringLiteral("cap")}},
             {Campo::localita, 77, 18, {QStringLiteral("località"), QStringLiteral("comune")}}},
        .recordContatore = RECORD_ESECUTORI,
        .contatore = &nEsecutori,
        .ordinato = true,
        .segnaposto = NESSUN_SOGGETTO,
        .obbligatorio = Campo::cognome,
        .chiave = {Campo::cognome, Campo::nome},
        .nomeElenco = QStringLiteral("elenco di chi esegue"),
        .fileEsportazione = QStringLiteral("esecutori.csv"),
        .mancaPerSalvare =
            QStringLiteral("Non è indicato il cognome di chi esegue il bollettino, per cui non è "
                           "possibile inserirlo nella lista."),
        .domandaSostituzione = SOSTITUISCI_SOGGETTO,
        .mancaPerCancellare = QStringLiteral(
            "Per riconoscere e cancellare un soggetto dall'elenco c'è bisogno del cognome."),
        .archivioVuoto =
            QStringLiteral("Non ci sono soggetti inseriti nell'elenco di chi esegue i bollettini."),
        .domandaCancellazione = CANCELLA_SOGGETTO,
        .maiSalvato = SOGGETTO_MAI_SALVATO,
        .mancaChiaveNelFile = QStringLiteral("manca il cognome"),
    });
    // Fields: 12 + 34 + 34 = 80 bytes. The key is the first holder line alone: two slips with the
    // same intestato1 but different account numbers or second lines count as one entry, and saving
    // the second replaces the first. The account number is stored but not required.
    d.push_back({
        .archivio = Archivio::intestati,
        .nomeFile = NOME_ARCHINTESTATI,
        .lunghezzaRecord = 80,
        .campi = {{Campo::conto, 0, 12, {QStringLiteral("conto")}},
                  {Campo::intestato1, 12, 34, {QStringLiteral("intestato1")}},
                  {Campo::intestato2, 46, 34, {QStringLiteral("intestato2")}}},
        .recordContatore = RECORD_INTESTATI,
        .contatore = &nIntestati,
        .ordinato = false,
        .segnaposto = NESSUN_SOGGETTO,
        .obbligatorio = Campo::intestato1,
        .chiave = {Campo::intestato1},
        .nomeElenco = QStringLiteral("elenco intestati"),
        .fileEsportazione = QStringLiteral("intestati.csv"),
        .mancaPerSalvare = QStringLiteral(
            "Non è indicato nessun intestato, per cui non è possibile inserirlo nella lista. Si "
            "ricorda che deve essere riempita la prima riga dell'intestatario."),
        .domandaSostituzione = SOSTITUISCI_SOGGETTO,
        .mancaPerCancellare =
            QStringLiteral("Per riconoscere e cancellare un soggetto intestato dall'elenco c'è "
                           "bisogno di riempire la prima riga."),
        .archivioVuoto =
            QStringLiteral("Non ci sono soggetti inseriti nell'elenco degli intestati."),
        .domandaCancellazione = CANCELLA_SOGGETTO,
        .maiSalvato = SOGGETTO_MAI_SALVATO,
        .mancaChiaveNelFile = QStringLiteral("manca la prima riga dell'intestatario (intestato1)"),
    });
    // Fields: 80 + 80 = 160 bytes. The first line alone is the key, so two reasons that differ
    // only in causale2 are the same entry. The questions and the placeholder speak of a "causale",
    // which is why the shared "soggetto" texts are not used here.
    d.push_back({
        .archivio = Archivio::causali,
        .nomeFile = NOME_ARCHCAUSALI,
        .lunghezzaRecord = 160,
        .campi = {{Campo::causale1, 0, 80, {QStringLiteral("causale1")}},
                  {Campo::causale2, 80, 80, {QStringLiteral("causale2")}}},
        .recordContatore = RECORD_CAUSALI,
        .contatore = &nCausali,
        .ordinato = false,
        .segnaposto = QStringLiteral("Nessuna causale in elenco."),
        .obbligatorio = Campo::causale1,
        .chiave = {Campo::causale1},
        .nomeElenco = QStringLiteral("elenco causali"),
        .fileEsportazione = QStringLiteral("causali.csv"),
        .mancaPerSalvare = QStringLiteral(
            "Non è indicata nessuna causale, per cui non è possibile inserirla nella lista. Si "
            "ricorda che deve essere riempita la prima riga."),
        .domandaSostituzione =
            QStringLiteral("In elenco esiste già la causale. Si vuole sovrascrivere i dati?"),
        .mancaPerCancellare = QStringLiteral(
            "Per riconoscere e cancellare una causale dall'elenco c'è bisogno di riempire la "
            "prima riga."),
        .archivioVuoto = QStringLiteral("Non ci sono causali inserite nell'elenco."),
        .domandaCancellazione = QStringLiteral("Sei sicuro di voler cancellare la causale?"),
        .maiSalvato = QStringLiteral(
            "Il nome della causale da cancellare non è mai stato salvato nell'elenco"),
        .mancaChiaveNelFile = QStringLiteral("manca la prima riga della causale (causale1)"),
    });
    return d;
}

} // namespace

const DescrizioneArchivio& descrizione(Archivio a) {
    // Built at the first call and kept until the program ends. The vector is not changed
    // afterwards, so callers may hold on to the returned reference, as ElencoArchivio does.
    static const std::vector<DescrizioneArchivio> descrizioni = costruisciDescrizioni();
    // The index is not checked: a new Archivio value needs its own block in
    // costruisciDescrizioni(), at the matching place.
    return descrizioni[static_cast<std::size_t>(a)];
}
