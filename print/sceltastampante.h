#pragma once

#include <QString>
#include <memory>

class Dialoghi;
class QPrinter;

// The program's printer: the one QPrinter every print uses, and File > "Imposta stampante".
class SceltaStampante {
public:
    explicit SceltaStampante(Dialoghi& dialoghi);
    ~SceltaStampante();

    // Made on first use: asking CUPS for it costs start-up time.
    QPrinter& stampante();

    // The set-up dialog on the program's printer; on OK the chosen queue becomes the user's
    // default printer. True when the user confirmed (the print menu commands then print),
    // false when cancelled.
    bool imposta();

private:
    Dialoghi& m_dialoghi;
    std::unique_ptr<QPrinter> m_stampante;
};

// Makes the CUPS destination `coda` ("queue" or "queue/instance") the user's default printer,
// through lpoptions, so that it stays the default in later runs and for other programs of the
// same user. False when CUPS does not know the destination or the setting cannot be saved.
bool rendiStampantePredefinita(const QString& coda);
