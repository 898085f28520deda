#pragma once

#include <QString>
#include <functional>

class Dialoghi;
class FrmINF;
class QPrinter;
class QWidget;

enum class Ricevute { una, due };

// The menu commands first show the printer set-up and then end silently on any failure but the
// account check; the form's buttons print on the printer as it is and say what went wrong.
enum class AvvioStampa { bottone, menu };

// Every command that prints or sets up the printer, behind one interface: the program loads the
// printing code (and with it Qt Print Support and libcups) only when one of them is first used,
// so that a start-up that prints nothing does not pay for them.
class ComandiStampa {
public:
    virtual ~ComandiStampa() = default;

    virtual void stampa(Ricevute ricevute, AvvioStampa avvio) = 0;
    virtual void anteprima(Ricevute ricevute) = 0;
    // `fileBollettino` is the slip file in use, which gives the PDF's proposed name.
    virtual void salvaPdf(Ricevute ricevute, const QString& fileBollettino) = 0;
    virtual void perOgniSoggetto(Ricevute ricevute) = 0;
    virtual void calibra() = 0;
    // File > "Imposta stampante": true when the user confirmed.
    virtual bool imposta() = 0;
    // The slip file in use, which names the PDF file the printer set-up proposes.
    virtual void usaFileBollettino(std::function<QString()> fileInUso) = 0;
    // The program's printer, as the set-up left it.
    virtual QPrinter& stampante() = 0;
};

// Makes the commands for the slip form; `finestra` is the window their dialogs belong to.
using CreaComandiStampa = ComandiStampa* (*)(FrmINF& inf, Dialoghi& dialoghi, QWidget* finestra);

// The entry of the printing code: linked into the tests, looked up by name in the printing
// module by the program.
extern "C" ComandiStampa* tarvessi_comandi_stampa(FrmINF& inf, Dialoghi& dialoghi,
                                                  QWidget* finestra);
inline constexpr const char* NOME_ENTRATA_STAMPA = "tarvessi_comandi_stampa";
