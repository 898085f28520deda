#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class Dialoghi;
class QPrinter;

// The program's printer: the one QPrinter every print uses, and File > "Imposta stampante".
class SceltaStampante {
public:
    explicit SceltaStampante(Dialoghi& dialoghi);
    ~SceltaStampante();

    // Made on first use: asking CUPS for it costs start-up time. It starts on the user's default
    // printer with the options saved for it in CUPS (paper, orientation, sides, copies), so a
    // set-up confirmed in an earlier run holds in this one.
    QPrinter& stampante();

    // The set-up dialog on the program's printer. On OK the chosen queue becomes the user's
    // default printer and the chosen settings its saved options. On cancel the printer is put
    // back exactly as it was before the dialog (queue, paper, orientation and the rest) and
    // CUPS is not touched. True when the user confirmed (the print menu commands then print),
    // false when cancelled.
    bool imposta();

private:
    Dialoghi& m_dialoghi;
    std::unique_ptr<QPrinter> m_stampante;
};

// CUPS options by name and value, as lpoptions keeps them.
using OpzioniSalvate = QList<QPair<QByteArray, QByteArray>>;

// What the printer's settings save as CUPS options of its queue: "media", "orientation-requested",
// "sides", "copies" and the options of the printer's own properties in the dialog.
OpzioniSalvate opzioniDaSalvare(const QPrinter& stampante);
// Puts saved options (those above; others are left aside) on the printer.
void applicaOpzioni(QPrinter& stampante, const OpzioniSalvate& opzioni);

// Makes the CUPS destination `coda` ("queue" or "queue/instance") the user's default printer
// and saves `opzioni` as its options, through lpoptions, so that they stay in later runs and
// hold for other programs of the same user. False when CUPS does not know the destination or
// the setting cannot be saved.
bool rendiStampantePredefinita(const QString& coda, const OpzioniSalvate& opzioni = {});
// The options saved for the destination `coda` (the user's default when empty).
OpzioniSalvate opzioniDi(const QString& coda);
