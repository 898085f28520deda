#pragma once

#include "archives/archivio.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The three archives to and from spreadsheet files (CSV): the columns of each archive, the plan
// of an import worked out before anything is written, the import itself as one replacement of
// the archive file, and the export.

// The columns of an archive's file, in record order. The first name is the one the export
// writes; an import takes any of them, whatever their case and accents.
struct ColonnaCsv {
    Campo campo;
    QStringList nomi;
};
const QList<ColonnaCsv>& colonneCsv(Archivio a);

// A column name reduced to what an import compares: base letters in lower case and digits, no
// accents, spaces or punctuation ("Località" and "localita", "Intestato 1" and "intestato1").
QString nomeColonnaNormale(const QString& nome);

// The most bytes an import reads: far more than any archive can hold (32767 reasons of two
// 80-character lines, quoted, are under 6 MB), little enough to be read whole.
inline constexpr qint64 MAX_BYTE_CSV = 64 * 1024 * 1024;

struct RigaScartata {
    int linea = 0;
    QString motivo;
};

// A row of the file as it will be stored: one value per field of the record, cut to the
// field's width; `segnati` holds, per value, the places of characters Windows-1252 cannot hold
// (they are stored as "?").
struct RigaAnteprima {
    int linea = 0;
    bool esistente = false; // its key is already in the archive
    QStringList valori;
    QList<QList<int>> segnati;
};

struct PianoImportazione {
    Archivio archivio = Archivio::esecutori;
    int presenti = 0;                        // entries in the archive when the plan was made
    QByteArray blocco;                       // their records, 1..presenti
    QList<QByteArray> nuovi;                 // records whose key is not in the archive, file order
    QList<QPair<int, QByteArray>> esistenti; // position in the archive, the file's record
    QList<RigaAnteprima> anteprima;          // the first rows that will be stored
    QList<RigaScartata> scartate;
    QStringList colonneIgnorate; // header names that match no field
    QChar separatore;

    int postiLiberi() const { return MAX_VOCI - presenti; }
    bool troppe() const { return nuovi.size() > postiLiberi(); }
};

inline constexpr int RIGHE_ANTEPRIMA = 20;

// Reads the file's bytes (any encoding leggiCsv's caller takes: UTF-8 with or without its mark,
// Windows-1252) against the archive as it is now. The first non-blank row is the header; a file
// without the column of the archive's first key field is refused whole. Each later row is
// refused (with its line) when it cannot be read, its first key field is empty, or its key came
// earlier in the file; values are trimmed, with line breaks and other control characters
// turned into spaces, since a slip field is one line.
Esito preparaImportazione(Archivio a, const QByteArray& contenuto, PianoImportazione& piano);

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

// Writes the plan: the archive with the replaced entries (when chosen) and the new ones at the
// end is written completely aside and put in the old one's place in one rename, then the
// counter goes to "impost". A failure of the counter puts the old archive file back, byte for
// byte. Refused when the archive changed since the plan or would pass MAX_VOCI entries.
EsitoImportazione eseguiImportazione(const PianoImportazione& piano, Doppioni scelta);

// The archive as a file for spreadsheets: header row, then records 1..counter in record order,
// values trimmed (scriviCsv's form: UTF-8 with its mark, ';').
Esito contenutoEsportazione(Archivio a, QByteArray& contenuto);
// Writes it to `percorso` beside the target first, so a failure leaves an older file whole.
Esito esportaElencoSu(Archivio a, const QString& percorso);
