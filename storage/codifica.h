#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of every data file and slip file. One byte per character.
// A character that Windows-1252 cannot hold (a Greek letter, an emoji) is stored as "?":
// the files stay readable by every program that reads them, at the cost of that one character.
QByteArray aCp1252(const QString& testo);
QString daCp1252(const QByteArray& byte);
QString daCp1252(const char* byte, qsizetype lunghezza);
// The same into `destinazione`, which has room for `lunghezza` characters.
void daCp1252(const char* byte, qsizetype lunghezza, QChar* destinazione);

// Fixed-width fields inside a record. Text is left-aligned and filled out with spaces; a longer
// text keeps its first `larghezza` characters. Reading returns the field as it stands, trailing
// spaces included; a field of zero bytes (beyond the end of the file) reads as empty text, and
// a zero byte ends the text.
void scriviTesto(QByteArray& record, int posizione, int larghezza, const QString& testo);
QString leggiTesto(const QByteArray& record, int posizione, int larghezza);

// 2-byte little-endian two's-complement integers.
void scriviIntero(QByteArray& record, int posizione, qint16 valore);
qint16 leggiIntero(const QByteArray& record, int posizione);

// `testo` without the spaces at its ends. Only the space (U+0020): a tab or a non-breaking space
// is part of the text, as it is in the files.
QString senzaSpazi(const QString& testo);
