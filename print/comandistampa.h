#pragma once

#include "slip/richieste.h"

#include <QString>
#include <functional>
#include <memory>

class Dialoghi;
class FrmINF;
class QPrinter;
class QWidget;

// The menu commands first show the printer set-up and then end silently on any failure but the
// account check; the form's buttons print on the printer as it is and say what went wrong.
enum class AvvioStampa { bottone, menu };

// The printer set-up dialog on the program's printer: Qt's printer dialog in the program, a
// script in the tests. When the printer does not print to a file yet, a print to a PDF file
// proposes `pdfProposto`; the dialog asks before it replaces an existing file. True when the
// user confirmed.
using DialogoStampante = std::function<bool(QPrinter& stampante, const QString& pdfProposto)>;

// Every command that prints or sets up the printer, behind one interface: the program loads the
// printing code (and with it Qt Print Support and libcups) only when one of them is first used,
// so that a start-up that prints nothing does not pay for them (the figure is in CMakeLists.txt,
// beside the module).
class ComandiStampa {
public:
    virtual ~ComandiStampa() = default;

    virtual void stampa(Ricevute ricevute, AvvioStampa avvio) = 0;
    virtual void anteprima(Ricevute ricevute) = 0;
    // `fileBollettino` is the slip file in use, which gives the PDF's proposed name.
    virtual void salvaPdf(Ricevute ricevute, const QString& fileBollettino) = 0;
    virtual void perOgniSoggetto(Ricevute ricevute) = 0;
    // File > "Stampa bollettini da un foglio di calcolo…".
    virtual void daFoglio() = 0;
    virtual void calibra() = 0;
    // File > "Imposta stampante".
    virtual void imposta() = 0;
    // The slip file in use, which names the PDF file the printer set-up proposes.
    virtual void usaFileBollettino(std::function<QString()> fileInUso) = 0;
};

// Makes the commands for the slip form; `finestra` is the window their dialogs belong to.
std::unique_ptr<ComandiStampa> creaComandiStampa(FrmINF& inf, Dialoghi& dialoghi,
                                                 DialogoStampante dialogoStampante,
                                                 QWidget* finestra);

// How the main window gets its print commands: from the printing module, or in the tests from
// the printing code linked in, on a scripted printer set-up.
using CreaComandiStampa = std::function<std::unique_ptr<ComandiStampa>(
    FrmINF& inf, Dialoghi& dialoghi, QWidget* finestra)>;

// The printing module's one entry, which the program looks up by name: the commands on Qt's
// printer dialog. The caller owns what it returns.
extern "C" ComandiStampa* tarvessi_comandi_stampa(FrmINF& inf, Dialoghi& dialoghi,
                                                  QWidget* finestra);
inline constexpr const char* NOME_ENTRATA_STAMPA = "tarvessi_comandi_stampa";
using EntrataStampa = decltype(&tarvessi_comandi_stampa);
