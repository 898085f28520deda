#pragma once

#include "archives/archivio.h"
#include "storage/foglio.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The three archives to and from spreadsheet files (CSV): the plan of an import worked out
// before anything is written, the import itself as one replacement of the archive file, and the
// export. The columns of each archive are those of its record (DescrizioneArchivio::campi).

// A column name reduced to what an import compares: base letters in lower case and digits, no
// accents, spaces or punctuation ("Località" and "localita", "Intestato 1" and "intestato1").
QString nomeColonnaNormale(const QString& nome);

// Why `valore` cannot go into `campo` as the slip form would take it, or empty text when it
// can: one line; only characters Windows-1252 holds (the code page of every file); only what
// the form's box lets the user type (digits in the account number and the postal code, no
// double quote or "#" in a text); no longer than the box takes and the record holds. The very
// predicates of the form's key filters decide. Nothing is ever cut or changed to make a value
// fit: the value is refused.
QString valoreNonAmmesso(const CampoArchivio& campo, const QString& valore);

// The names a column may have for `campo` besides those of its archive (CampoArchivio::colonne):
// the usual Italian ones ("città" and "paese" for the town, "quota" and "rata" for the amount,
// "nominativo" for the payer's whole name, "c/c" for the account...).
QStringList sinonimi(Campo campo);

// Which of `campi` a header cell names, by its names and their synonyms (nomeColonnaNormale
// compares them); -1 for none.
int campoDiColonna(const QString& intestazione, const std::vector<CampoArchivio>& campi);

// The header is looked for among the first rows of a list (a title, a date or a blank row may
// come before it).
inline constexpr int RIGHE_INTESTAZIONE = 20;

// The first rows of a list and its header among them: the first row that names at least two of
// `campi`, or, when none does, the first that names one. `intestazione` is -1 when no row of
// the first RIGHE_INTESTAZIONE names any; the rows after it in `righe` come before those the
// reader still holds.
struct InizioElenco {
    QList<RigaFoglio> righe;
    qsizetype intestazione = -1;
};
InizioElenco inizioElenco(RigheElenco& lettore, const std::vector<CampoArchivio>& campi);

// What the rows before the header are said with: "Righe 1–2 saltate: prima dell'intestazione.";
// empty when the header is the first row.
QString righeSaltate(int lineaIntestazione);

// The value of a cell for `campo` as the slip form takes it: the text the sheet shows, without
// the spaces at its ends; a postal code of one to four figures gets the zeros in front that a
// number loses ("184" -> "00184"), whatever the cell holds.
QString valoreDaCella(Campo campo, const RigaFoglio& riga, qsizetype i);

// The most bytes an import reads: far more than any archive can hold (32767 reasons of two
// 80-character lines, quoted, are under 6 MB), little enough to be read whole.
inline constexpr qint64 MAX_BYTE_CSV = 64 * 1024 * 1024;

// The whole of a list file (CSV or workbook), or why not. Only a regular file: a named pipe
// would wait for a writer, and a file larger than MAX_BYTE_CSV is not read at all.
Esito leggiFileElenco(const QString& percorso, QByteArray& contenuto);

struct RigaScartata {
    int linea = 0;
    QString motivo;
};

// A row of the file as it will be stored: one value per field of the record.
struct RigaAnteprima {
    int linea = 0;
    bool esistente = false; // its key is already in the archive
    QStringList valori;
};

inline constexpr int RIGHE_ANTEPRIMA = 20;
// The refused rows a plan lists one by one; the others are only counted.
inline constexpr int RIGHE_SCARTATE_ELENCATE = 100;

struct PianoImportazione {
    Archivio archivio = Archivio::esecutori;
    int presenti = 0;                        // entries in the archive when the plan was made
    QByteArray blocco;                       // their records, 1..presenti
    QList<QByteArray> nuovi;                 // records whose key is not in the archive, file order
    QList<QPair<int, QByteArray>> esistenti; // position in the archive, the file's record
    QList<RigaAnteprima> anteprima;          // the first rows that will be stored
    QList<RigaScartata> scartate;            // the first refused rows
    int righeScartate = 0;                   // all the refused rows
    QStringList colonneIgnorate;             // header names that match no field
    QChar separatore;
    QString foglio; // of a workbook, the sheet read
    int lineaIntestazione = 1;
    int nascoste = 0; // rows hidden, or below the filter, left out

    int postiLiberi() const { return MAX_VOCI - presenti; }
    // More new entries than the archive has room for: the file was read only up to the first
    // one too many.
    bool troppe() const { return nuovi.size() > postiLiberi(); }
};

// Reads the file's bytes (UTF-8 with or without its mark, Windows-1252, UTF-16 with its mark;
// see codificaTabella) against the archive as it is now. The header is found by inizioElenco;
// a file without the column of the archive's key is refused whole, and so is one that mixes
// encodings. Each later row is refused (with its line and why) when it cannot be read, a value
// of it is not one the slip form would take (valoreNonAmmesso), its key is empty, or its key
// came earlier in the file. Values lose the spaces at their ends, as a save from the form does;
// a value that begins with "'" before one of the characters a spreadsheet would read as a
// formula gets back the text the export wrote. A workbook (.xlsx, .ods; see storage/foglio.h)
// is read the same way from its selected sheet, its cells as valoreDaCella gives them, its
// hidden rows left out; `nomeFile` tells a workbook whose content is broken from a CSV file.
Esito preparaImportazione(Archivio a, const QByteArray& contenuto, PianoImportazione& piano,
                          const QString& nomeFile = {});

enum class Doppioni { sostituisci, mantieni };

struct EsitoImportazione {
    enum Stato {
        fatta,
        nonFatta,    // archive, "impost" and counter are as they were
        fattaInParte // the new archive is in place but "impost" could not be written or put back
    };
    Stato stato = fatta;
    QString motivo;
    int aggiunte = 0;
    int sostituite = 0;
};

// Writes the plan with rimpiazzaArchivio: the archive with the replaced entries (when chosen)
// and the new ones at the end, all of it or nothing, across a kill at any instant too. Refused
// when the archive changed since the plan or would pass MAX_VOCI entries.
EsitoImportazione eseguiImportazione(const PianoImportazione& piano, Doppioni scelta);

// What the status strip says once an import has been written.
QString riepilogoImportazione(Archivio a, const EsitoImportazione& esito);

// The archive as a file for spreadsheets: header row, then records 1..counter in record order,
// values trimmed (scriviCsv's form: UTF-8 with its mark, ';'). A value that a spreadsheet
// would take for a formula (it begins with "=", "+", "-", "@", a tab or a carriage return) is
// written after a "'", which spreadsheets show as text and an import takes away again.
Esito contenutoEsportazione(Archivio a, QByteArray& contenuto);
// Writes it over `percorso` as one replacement (sostituisciFile).
Esito esportaElencoSu(Archivio a, const QString& percorso);
