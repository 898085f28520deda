#pragma once

#include "storage/esito.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// Tables as spreadsheet programs read and write them (CSV).

// The encodings of the tables other programs write.
enum class Codifica {
    utf8,
    cp1252,
    utf16, // "Testo Unicode": UTF-16 in either byte order, with its byte-order mark or without
};

// The encoding of a table file:
//  - UTF-16 when it starts with a UTF-16 byte-order mark, or has none but a zero byte in nine
//    pairs of bytes out of ten (the ASCII characters of UTF-16 text without its mark);
//  - UTF-8 when it starts with the UTF-8 mark, or when every line holding bytes beyond ASCII is
//    valid UTF-8;
//  - Windows-1252 when none of them is (a Windows-1252 text with accented letters is almost
//    never valid UTF-8).
// A file whose lines mix UTF-8 and Windows-1252 is refused, naming the first line that does not
// fit the encoding of the first line beyond ASCII: reading it either way would store some of its
// names wrong ("NiccolÃ²") without a word.
Esito codificaTabella(const QByteArray& byte, Codifica& codifica);

struct RigaCsv {
    int linea = 0; // line of the file where the row begins, from 1
    QStringList campi;
    QString errore; // why the row could not be read; empty for a good row
};

// The longest value a row keeps whole: far beyond any field of the archives. A longer one is
// kept with one character more than this, RigaCsv::errore still empty, so that the caller's
// checks of the value refuse it as longer than this; it is never read into memory whole.
inline constexpr qsizetype MAX_CARATTERI_CAMPO = 1000;

// Reads the rows of a table one at a time, so that a file of millions of rows costs the memory
// of one. Blank rows (no field holding more than spaces) are left out. The separator is ';',
// ',' or a tab, whichever the first non-blank line holds most of outside quotes; ';' on a tie,
// which is what Italian spreadsheets write. A field that begins with a double quote (spaces
// before it apart) runs to the closing quote and may hold separators, line breaks and quotes
// written twice. A row whose quote is never closed, or that has text after a closing quote, is
// given with its error; reading goes on at the next line.
class LettoreCsv {
public:
    // `codifica` as codificaTabella gives it.
    LettoreCsv(const QByteArray& byte, Codifica codifica);
    ~LettoreCsv();
    LettoreCsv(const LettoreCsv&) = delete;
    LettoreCsv& operator=(const LettoreCsv&) = delete;

    QChar separatore() const;
    // Fields after the first `quanti` of a row are read and left out (a row of a million
    // separators is not a million strings).
    void limitaCampi(int quanti);
    // The next row; false at the end of the file.
    bool prossima(RigaCsv& riga);

    class Scansione;

private:
    std::unique_ptr<Scansione> m_scansione;
};

struct TabellaCsv {
    QChar separatore = u';';
    QList<RigaCsv> righe;
};

// The whole table at once, for files known to be small.
Esito leggiCsv(const QByteArray& byte, TabellaCsv& tabella);

// The rows as UTF-8 with the byte-order mark, ';' between fields, CR LF after each row. A field
// is quoted when it holds a separator of any kind, a quote or a line break, or begins with a
// space, so that LettoreCsv gives every row back as it was.
QByteArray scriviCsv(const QList<QStringList>& righe);
