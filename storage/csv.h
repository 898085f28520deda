#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Tables as spreadsheet programs read and write them (CSV).

// The text of a file another program wrote: UTF-8 when it starts with the UTF-8 byte-order mark
// (which is dropped) or when it is valid UTF-8 and holds bytes beyond ASCII; Windows-1252
// otherwise. A Windows-1252 text with accented letters is almost never valid UTF-8, so the guess
// only goes wrong on texts that are meaningless either way.
QString decodificaTesto(const QByteArray& byte);

struct RigaCsv {
    int linea = 0; // line of the file where the row begins, from 1
    QStringList campi;
    QString errore; // why the row could not be read; empty for a good row
};

struct TabellaCsv {
    QChar separatore = u';';
    QList<RigaCsv> righe; // blank rows (no field holding more than spaces) are left out
};

// ';' or ',', whichever the first non-blank line holds more of outside quotes; ';' on a tie,
// which is what Italian spreadsheets write.
QChar trovaSeparatore(QStringView testo);

// Splits the text into rows and fields. A field that begins with a double quote (spaces before
// it apart) runs to the closing quote and may hold separators, line breaks and quotes written
// twice. A row whose quote is never closed, or that has text after a closing quote, is kept
// with its error; reading goes on at the next line.
TabellaCsv leggiCsv(QStringView testo);

// The rows as UTF-8 with the byte-order mark, ';' between fields, CR LF after each row. A field
// is quoted when it holds a separator of either kind, a quote or a line break, or begins with a
// space, so that leggiCsv gives every row back as it was.
QByteArray scriviCsv(const QList<QStringList>& righe);
