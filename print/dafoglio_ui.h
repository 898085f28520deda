#pragma once

#include "print/dafoglio.h"

#include <QDialog>
#include <functional>

class Dialoghi;
class FrmINF;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class SceltaStampante;
enum class Ricevute;

// File > "Stampa bollettini da un foglio di calcolo…": asks for the sheet, reads it against the
// slip form as it stands and opens the window below, modal. A sheet that cannot be read is said
// in the "ATTENZIONE" box, and nothing opens.
void bollettiniDaFoglio(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta);

// The window before anything is printed: the slips as they will print, the refused rows with
// their reasons, how many slips and their total, the choice of form, and what to do with them.
class FinestraFoglio : public QDialog {
    Q_OBJECT
public:
    FinestraFoglio(PianoFoglio piano, const QString& nomeFile, Dialoghi& dialoghi,
                   SceltaStampante& scelta, QWidget* genitore = nullptr);

    Ricevute ricevute() const;

    // The commands of the buttons, which the tests call as a click would.
    void anteprima();
    void stampa();
    void salvaPdf();
    void pdfPerRiga();

    QTableWidget* tabella = nullptr;
    QTableWidget* rifiutate = nullptr;
    QLabel* riepilogo = nullptr;
    QRadioButton* unaRicevuta = nullptr;
    QRadioButton* dueRicevute = nullptr;
    QPushButton* bottoneAnteprima = nullptr;
    QPushButton* bottoneStampa = nullptr;
    QPushButton* bottonePdf = nullptr;
    QPushButton* bottonePdfPerRiga = nullptr;
    QPushButton* bottoneChiudi = nullptr;

private:
    PianoFoglio m_piano;
    QString m_nomeFile;
    Dialoghi& m_dialoghi;
    SceltaStampante& m_scelta;
};

// Writes one PDF per slip into `cartella`, named by nomiPdf, on the paper of `stampante`: the
// batch as one PDF, cut into its pages by the qpdf program. The files are made aside first and
// all of them are put in place only once every one is whole: a failure, a stop or a missing
// qpdf leaves the folder as it was. `scritti` are the files put in place.
struct EsitoStampa;
EsitoStampa scriviPdfPerRiga(class QPrinter& stampante, const struct Impaginazione& imp,
                             const std::vector<Versamento>& pagine, const QString& cartella,
                             const std::function<bool(int, int)>& avanzamento,
                             QStringList& scritti);
