#pragma once

#include "storage/esito.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QPageLayout;
class QPrinter;

// A finished document handed to a CUPS queue through libcups, so that the queue's answer comes
// back: the job number, or the reason the queue gave for refusing the job.
using OpzioniCups = QList<QPair<QByteArray, QByteArray>>;

// The job options a print of pages laid out as `pagina` on `stampante` asks for, as Qt's own
// CUPS printing asks for them: the paper, copies and collation, the sides, "landscape" for a
// landscape page and the options chosen in the printer's own properties in the dialog.
// Options that would change what lands on the sheet (pages per sheet, a set or range of pages,
// scaling, mirroring) are left out, and the queue's own default of pages per sheet is set back
// to one: every slip prints whole and in place, as the preview shows it, and a batch never
// prints fewer slips than it says.
OpzioniCups opzioniLavoro(const QPrinter& stampante, const QPageLayout& pagina);
// Whether a CUPS option of that name changes the page, and which of the printer's own options
// (those chosen in the dialog) would have, with values other than the neutral ones: what the
// user is told were not applied, in Italian ("pagine per foglio: 2").
bool cambiaLaPagina(const QByteArray& nome);
QStringList opzioniTolte(const QPrinter& stampante);

// Sends the PDF file `file` to the queue `coda` ("queue" or "queue/instance"; empty text for
// the user's default destination) as one job named `titolo`. On success `lavoro` holds the
// job number; a refusal (the queue not accepting jobs, cupsd not running, an unknown queue)
// is a failure that says why in Italian, with the queue's own reason when it gives one.
Esito inviaAllaCoda(const QString& coda, const QString& file, const QString& titolo,
                    const OpzioniCups& opzioni, int* lavoro = nullptr);

// What CUPS says of a queue, asked just before a job is handed to it.
struct StatoCoda {
    enum class Tipo {
        pronta,      // takes jobs and prints them
        ferma,       // takes jobs and holds them: stopped, or held up by paper, toner, a door
        rifiuta,     // takes no job
        sconosciuta, // CUPS does not know the queue, or there is no default printer
        cupsSpento,  // CUPS does not answer
    };
    Tipo tipo = Tipo::pronta;
    QString coda;   // the queue's name; empty when there is no default printer
    QString motivo; // the queue's reason, for the user; empty when it gives none
};
// `coda` as for inviaAllaCoda. A state that cannot be read for another reason counts as ready:
// sending the job then says what went wrong.
StatoCoda statoCoda(const QString& coda);
// Whether CUPS answers at all.
bool cupsInFunzione();
// A queue's reason for the user: its printer-state-message, the admin's own words (not the
// English ones cupsd writes when there are none), or else the printer-state-reasons that hold
// jobs up, in Italian; empty when there is neither.
QString motivoCoda(const QString& messaggio, const QStringList& ragioni);
// Whether printer-state-reasons hold jobs up (paper, toner, a door, the printer paused or off
// line); warnings and reports do not.
bool ragioniBloccano(const QStringList& ragioni);
