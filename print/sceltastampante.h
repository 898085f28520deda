#pragma once

#include "print/comandistampa.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

class Dialoghi;
class QPrinter;
struct Impaginazione;
struct StatoCoda;

// The program's printer: the one QPrinter every print uses, File > "Imposta stampante", and
// the checks that make sure no print goes where the user does not expect it: a print goes to a
// PDF file only when the user chose that file in this run's set-up, and to a queue only when
// CUPS answers and the queue takes the job (or the user agreed to leave it waiting there).
class SceltaStampante {
public:
    // `dialogo` is the set-up dialog; `stato` writes a line in the status strip.
    SceltaStampante(Dialoghi& dialoghi, DialogoStampante dialogo,
                    std::function<void(const QString&)> stato = {});
    ~SceltaStampante();

    // The slip file in use, which names the PDF file the set-up proposes.
    void usaFileBollettino(std::function<QString()> fileInUso) {
        m_fileInUso = std::move(fileInUso);
    }

    // Made on first use: asking CUPS for it costs start-up time. It starts on the user's default
    // printer with the options saved for it in CUPS (paper, orientation, sides, copies), so a
    // set-up confirmed in an earlier run holds in this one.
    QPrinter& stampante();

    // The set-up dialog on the program's printer. On OK the chosen queue becomes the user's
    // default printer and the chosen settings its saved options. On cancel the printer is put
    // back exactly as it was before the dialog (queue, paper, orientation and the rest) and
    // CUPS is not touched. True when the user confirmed (the print menu commands then print),
    // false when cancelled. A print to a PDF file proposes the slip file's name with ".pdf" in
    // the documents folder.
    bool imposta();

    // The steps before a print, each of which may end it after telling the user why (or after
    // the user's "No"). `nonStampato` ends the messages: "il bollettino non è stato stampato."
    // - The menu commands' set-up: CUPS must answer, unless the user chose a file in this run;
    //   then the set-up dialog.
    bool impostaPerStampare(const QString& nonStampato);
    // - Before the page is drawn: the queue's state (a queue that takes no job, or CUPS that
    //   does not answer, ends it; a stopped one asks, "No" by default); then the paper: smaller
    //   than the layout's page asks, "No" by default.
    bool pronta(const Impaginazione& imp, const QString& nonStampato);
    // After a print went through, in the status strip: `prima` (what the print says of itself,
    // if anything), the printer's options that were left out because they change the page, and
    // where a file was written.
    void stampato(const QString& prima = {});
    // What a print of `quanti` slips that went through says of itself: "Stampati N bollettini.",
    // or, on a stopped queue the user chose to print on, that they wait there.
    QString inviati(int quanti) const;
    // The same for a single slip: nothing on a queue that prints it.
    QString inviato() const { return m_inAttesa.isEmpty() ? QString() : inviati(1); }

    // True when the printer prints to the PDF file the user chose in this run's set-up.
    bool suFileScelto() const { return m_fileScelto; }

private:
    // Unless the user picked a printer in this run, the printer follows the default destination
    // CUPS gives at this moment (the user's lpoptions default first, then the server's): one
    // changed in the desktop's settings while the program runs holds for the next print.
    void versoLaCoda();
    QString pdfProposto() const;

    Dialoghi& m_dialoghi;
    DialogoStampante m_dialogo;
    std::function<void(const QString&)> m_stato;
    std::function<QString()> m_fileInUso;
    std::unique_ptr<QPrinter> m_stampante;
    bool m_fileScelto = false;
    bool m_codaScelta = false;     // a queue picked in this run's set-up
    bool m_fileConfermato = false; // the set-up's own dialog asked before replacing the file
    QString m_inAttesa; // the stopped queue the last print was sent to, on the user's "Sì"
};

// Tells the user what stands in the way of a job for a queue in state `s`: a box when the job
// cannot go (CUPS not answering, no such queue, a queue that takes no job), a question when it
// would only wait in the queue ("No" by default). True when the job may go.
bool codaPronta(Dialoghi& dialoghi, const StatoCoda& s, const QString& nonStampato);

// CUPS options by name and value, as lpoptions keeps them.
using OpzioniSalvate = QList<QPair<QByteArray, QByteArray>>;

// What the printer's settings save as CUPS options of its queue: "media", "orientation-requested",
// "sides" and "copies", the settings the user makes in the dialog, and nothing else.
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
