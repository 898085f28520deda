#pragma once

#include "slip/richieste.h"
#include "slip/versamento.h"
#include "storage/esito.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

// The three archives of the slip form (payers, account holders, reasons) are one piece of code
// driven by a description of each: file, record layout, counter, list, key and messages. Every
// operation below is written once against the description.

// One fixed-width text field of a record and the slip field it stores.
struct CampoArchivio {
    Campo campo;
    int posizione;
    int larghezza;
    // The names of its column in a spreadsheet file: the export writes the first, an import
    // takes any of them, whatever their case and accents.
    QStringList colonne;
};

struct DescrizioneArchivio {
    Archivio archivio;
    QString nomeFile; // one of the NOME_ARCH... constants
    int lunghezzaRecord;
    std::vector<CampoArchivio> campi; // the record layout, in file order
    int recordContatore;              // record of "impost" holding the counter
    qint16* contatore;                // nEsecutori, nIntestati or nCausali
    bool ordinato;                    // the list sorts its items
    QString segnaposto;               // the only item while the archive is empty
    Campo obbligatorio;               // must not be empty to save or delete; the key column
                                      // of a spreadsheet file
    std::vector<Campo> chiave;        // identifies an entry when saving and deleting
    QString nomeElenco;               // "elenco di chi esegue", as messages name the list
    QString fileEsportazione;         // the file name the export proposes

    // Saving.
    QString mancaPerSalvare;
    QString domandaSostituzione;
    // Deleting.
    QString mancaPerCancellare;
    QString archivioVuoto;
    QString domandaCancellazione;
    QString maiSalvato;
    // Importing: a row of the file without the key.
    QString mancaChiaveNelFile;
};

inline constexpr int MAX_VOCI = 32767; // the largest value a 16-bit counter holds

// The three descriptions, in archives/descrizioni.cpp.
const DescrizioneArchivio& descrizione(Archivio a);
const std::vector<Archivio>& tuttiGliArchivi(); // payers, account holders, reasons
qint16& contatore(const DescrizioneArchivio& d);

// The record a save writes: each slip value trimmed, then cut to its field or filled out with
// spaces.
QByteArray componiRecord(const DescrizioneArchivio& d, const Versamento& v);
// A field of a record, trimmed.
QString valoreCampo(QByteArrayView record, const CampoArchivio& c);
// The same still in Windows-1252 bytes: the field ends at a zero byte, the spaces at its ends
// go. A view into `record`.
QByteArrayView campoGrezzo(QByteArrayView record, const CampoArchivio& c);
// What the list shows for a record: the payer's surname, three spaces and first name (the
// surname alone when there is no first name); the first key field of the other two archives.
QString testoVoce(const DescrizioneArchivio& d, QByteArrayView record);
// The same in Windows-1252 bytes, as the lists keep it.
QByteArray testoVoceCp1252(const DescrizioneArchivio& d, QByteArrayView record);
// The key fields of a record, each trimmed.
QStringList chiaveRecord(const DescrizioneArchivio& d, QByteArrayView record);
// The key a list item stands for: a payer's item is split at its first run of three spaces.
QStringList chiaveVoce(const DescrizioneArchivio& d, const QString& testo);
// The slip's key as it would be stored: a value longer than its field is compared cut, so
// saving the same slip twice finds the entry written the first time.
QStringList chiaveVersamento(const DescrizioneArchivio& d, const Versamento& v);

// Records 1..n of the archive as one block of n * length bytes. The file is opened like every
// archive file (a missing one is created empty); bytes beyond its end read as zero, so a
// counter larger than the file gives blank records. n <= 0 reads nothing.
Esito leggiArchivio(const DescrizioneArchivio& d, int n, QByteArray& blocco);
// Record n (from 1) of a block read by leggiArchivio; a view into the block.
QByteArrayView recordDi(const DescrizioneArchivio& d, const QByteArray& blocco, int n);
// Records 1..n one after the other, read a few at a time, until `perRecord` returns false.
Esito scorriArchivio(const DescrizioneArchivio& d, int n,
                     const std::function<bool(int, QByteArrayView)>& perRecord);

// The items of the archive's list: the texts of records 1..counter in record order, the
// placeholder when the counter is 0, nothing at all when a damaged "impost" gave a negative one.
Esito vociElenco(const DescrizioneArchivio& d, QStringList& voci);

// The first record whose key equals the slip's; `perRecord` sees each record read before it is
// compared. The block read stays with the result, so a deletion does not read the file again.
struct Ricerca {
    int posizione = 0; // 1-based; 0 when no record matches
    int letti = 0;     // the counter at the time of the search
    QByteArray blocco; // records 1..letti
};
Esito cerca(const DescrizioneArchivio& d, const Versamento& v, Ricerca& ricerca,
            const std::function<void(const QByteArray&)>& perRecord = {});

// The first record matching a list item's text; `record` is empty when none does.
Esito trovaVoce(const DescrizioneArchivio& d, const QString& testo, QByteArray& record);

// Before a save or a deletion the counter is read again from "impost": another program (or a
// copy of this one on another computer) may have changed the archive since the lists were
// filled. The counter must be readable and writable, not negative and no larger than the
// records in the archive file, or nothing is written at all; the reason names the file.
// On success the counter in memory is the one on disk; `cambiato` says whether it moved, in
// which case the list no longer matches the archive.
Esito rileggiContatore(const DescrizioneArchivio& d, bool& cambiato);

// Start-up, after the counters are read: a counter that is negative or larger than the whole
// records of its archive, or missing from "impost" (`presenti`, from leggiContatori), is set to
// that number of records, in memory and in "impost". Returns each failure; the counters in
// memory are repaired even when "impost" cannot be written, and every later write checks
// "impost" again.
QStringList riparaContatori(const std::array<bool, 3>& presenti = {true, true, true});

// The archives' part of start-up, in one place for the program and for whatever checks what a
// start-up finds: the counters read (or, when "impost" cannot be read, written to "impost2"),
// repaired, and the scratch files a killed run may have left ("canc", a new file not yet renamed
// into place) removed. Returns why each data file that could not be used failed, each reason
// naming its file; from then on nothing is written to those files.
QStringList avviaArchivi();

// The write operations below check the counter on disk first (as rileggiContatore does) and
// refuse, changing nothing, when it is not the one in memory.

// Writes the slip over entry `posizione`. Counter and list do not change.
Esito sostituisci(const DescrizioneArchivio& d, int posizione, const Versamento& v);

// Appends the slip as the new last entry and writes the counter to "impost", each synced to
// disk, the record first. The counter in memory changes only when both writes succeeded; after
// a failure the archive file is cut back to its old length. Refused when the archive already
// holds MAX_VOCI entries.
Esito aggiungi(const DescrizioneArchivio& d, const Versamento& v);

struct [[nodiscard]] EsitoCancellazione {
    enum Stato {
        fatta,
        nienteDaFare, // whole-archive deletion of an archive that is empty and has no file
        nonFatta,     // a file operation failed; archive, counter and "impost" are as before
        // Done as far as the program is concerned (memory follows the files), but one file could
        // not be brought in line: "impost" after a single deletion, the archive file (left in
        // place, past a counter of 0) after emptying an archive.
        fattaInParte
    };
    Stato stato = fatta;
    QString motivo;
};

// Puts `nuovo` (whole records) in the archive file's place and `nuovoContatore` into "impost"
// and memory, so that a kill at any instant leaves the old entries or the new ones, never a mix.
// The new archive is written completely to "canc", synced to disk, and renamed over the archive
// in one step. The order of the rename and the counter follows the length: a shorter (or
// equal) archive is renamed in first, then its counter written; for a longer one the records
// past the old counter are cut from the old file first and the new counter written before the
// rename, so that until the rename the counter is above the records there are, which start-up
// sets back to them: the old entries. If the second step fails the first is undone (the old
// archive, `vecchio`, put back the same way, or the old counter). The caller checks the counter
// on disk first (rileggiContatore).
EsitoCancellazione rimpiazzaArchivio(const DescrizioneArchivio& d, const QByteArray& nuovo,
                                     qint16 nuovoContatore, const QByteArray& vecchio);

// Writes `dati` as the whole archive file: written completely to a new "canc", synced to disk,
// then renamed over the archive in one step and the folder synced. On a failure the archive is
// as it was and "canc" is removed.
Esito sostituisciArchivio(const DescrizioneArchivio& d, const QByteArray& dati);
// Writes the archive's counter into its record of "impost", synced (the counter in memory is
// the caller's to change).
Esito scriviContatoreDi(const DescrizioneArchivio& d, qint16 valore);

// Removes entry ricerca.posizione with rimpiazzaArchivio, once the counter on disk is checked
// to be still the one the search read.
EsitoCancellazione cancellaVoce(const DescrizioneArchivio& d, const Ricerca& ricerca);

// Empties the archive: counter 0 in "impost" first, then the file goes. A crash in between
// leaves a consistent empty archive (records beyond the counter are never read). Refused,
// changing nothing, when the archive is there but is not a file the program can read.
EsitoCancellazione cancellaArchivio(const DescrizioneArchivio& d);
