#pragma once

#include "storage/esito.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QPageLayout;
class QPrinter;

// A finished document handed to a CUPS queue through libcups, so that the queue's answer comes
// back: the job number, or the reason the queue gave for refusing the job.
using OpzioniCups = QList<QPair<QByteArray, QByteArray>>;

// The job options a print of pages laid out as `pagina` on `stampante` asks for, as Qt's own
// CUPS printing asks for them: the paper, copies and collation, the sides, "landscape" for a
// landscape page and the options chosen in the printer's own properties in the dialog.
OpzioniCups opzioniLavoro(const QPrinter& stampante, const QPageLayout& pagina);

// Sends the PDF file `file` to the queue `coda` ("queue" or "queue/instance"; empty text for
// the user's default destination) as one job named `titolo`. On success `lavoro` holds the
// job number; a refusal (the queue not accepting jobs, cupsd not running, an unknown queue)
// is a failure whose reason is the queue's own.
Esito inviaAllaCoda(const QString& coda, const QString& file, const QString& titolo,
                    const OpzioniCups& opzioni, int* lavoro = nullptr);
