#pragma once

#include "slip/versamento.h"
#include "storage/esito.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QIODevice;

// Slip files (.trv): twelve lines, each a value in double quotes followed by CR LF, in
// Windows-1252, in the order of `Campo`. We always write that form; we read it back and also
// what other programs write: values quoted or not, several on a line separated by commas,
// CR LF, CR or LF line ends, blank lines as empty values.

// The most bytes one item of a slip file may take, not counting its quotes and the comma or
// line end after it: the spaces before the value, the value, and anything dropped after a
// closing quote. No field of a slip comes near it; it is there so that a file that is not a
// slip file (a picture, one endless line, a quote never closed) costs at most this much memory
// and reading before we give up on it. Since every byte of a file belongs to some item, a whole
// read takes at most MAX_BYTE_LETTI bytes from the file: twelve items with their two quotes and
// a CR LF each, and one byte of look-ahead after the last CR.
inline constexpr qsizetype MAX_BYTE_VOCE = 64 * 1024;
inline constexpr qint64 MAX_BYTE_LETTI = NUM_CAMPI * (MAX_BYTE_VOCE + 4) + 1;

// The twelve lines of a slip file, values exactly as given: no trimming, no escaping.
QByteArray scriviBollettino(const Versamento& v);

// Writes the slip file at `percorso`. The lines go to a temporary file beside it that takes the
// old file's place only once it is complete, so a failing save leaves the previous file whole.
Esito salvaBollettino(const QString& percorso, const Versamento& v);

// Reads the values of a slip file one at a time, straight from the device, never further than
// the item it is reading (plus one byte of look-ahead after a CR).
class LettoreBollettino {
public:
    explicit LettoreBollettino(QIODevice& sorgente, qsizetype limiteVoce = MAX_BYTE_VOCE);

    // The next value as it stands in the file: without its quotes, nothing trimmed. Nothing
    // when the file ends before the value begins, a quoted value is never closed, or the item
    // is longer than the limit; the reader is then of no further use.
    std::optional<QString> prossimoValore(); // read as Windows-1252
    std::optional<QByteArray> prossimoValoreGrezzo();

private:
    static constexpr int FINE = -1;
    int leggiByte();

    QIODevice& m_sorgente;
    qsizetype m_limite;
    int m_rimesso = FINE; // the byte read after a CR that was not an LF
};

// How the bytes of a slip file's values are read. We write Windows-1252; another program may
// have written UTF-8. A file that starts with the UTF-8 byte-order mark, or whose values are
// valid UTF-8 holding at least one byte beyond ASCII, is UTF-8 (Windows-1252 text with accents
// is almost never valid UTF-8); everything else is Windows-1252.
QString decodificaValore(const QByteArray& valore, bool utf8);
bool sembraUtf8(const QList<QByteArray>& valori);

// Opens `percorso` and reads its twelve values in order, then hands each one over. Fails, having
// handed over nothing, when the file does not exist, cannot be opened or ends before the twelfth
// value (the reason says which); content after the twelfth is not read. The values are decoded
// as `sembraUtf8` and the byte-order mark say.
Esito leggiBollettino(const QString& percorso,
                      const std::function<void(Campo, const QString&)>& perValore);

// Whether the twelve values of a file read are a slip the form could hold: digits only and at
// most twelve of them in the account number, at most five in the CAP, an amount the amount box
// would take, texts no longer than their boxes, no control characters and none Windows-1252
// lacks. A file that is not a slip (a list, a letter, a picture) fails, and the reason names
// the first value that does not fit. The values are taken trimmed, as a load sets them.
Esito controllaBollettino(const Versamento& v);
