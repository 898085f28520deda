#pragma once

#include "print/dafoglio.h"

#include <QDialog>
#include <functional>

class Dialoghi;
class FrmINF;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class SceltaStampante;
enum class Ricevute;

// File > "Stampa bollettini da un foglio di calcolo…": asks for the sheet (the open dialog
// starts in the last folder used, or in the documents), reads it against the slip form as it
// stands and opens the window below, modal. A sheet that cannot be read is said in the
// "ATTENZIONE" box, and nothing opens.
void bollettiniDaFoglio(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta);

// The window before anything is printed: the file and sheet read (a choice of sheet when the
// workbook has more than one), what each column is taken for (the user may change it; the
// choice is remembered for sheets with the same header), what comes from the slip on screen,
// the slips as they will print with a check box each, the refused rows with their reasons (they
// can be copied), how many slips and their total, the choice of form (remembered), and what to
// do with them. The tests find its controls by their object names.
class FinestraFoglio : public QDialog {
    Q_OBJECT
public:
    FinestraFoglio(const QByteArray& contenuto, const QString& nomeFile, const Versamento& modulo,
                   PianoFoglio piano, Dialoghi& dialoghi, SceltaStampante& scelta,
                   QWidget* genitore = nullptr);

private:
    Ricevute ricevute() const;
    std::vector<Versamento> scelti() const;
    void anteprima();
    void stampa();
    void salvaPdf();
    void pdfPerRiga();
    void ripianifica(const SceltaFoglio& scelta);
    void mostraPiano();
    void aggiornaRiepilogo();
    void impostaRiepilogo(const QString& testo);
    void cambiaColonna();
    void copiaRifiutate();

    QByteArray m_contenuto;
    Versamento m_modulo;
    PianoFoglio m_piano;
    QString m_nomeFile;
    Dialoghi& m_dialoghi;
    SceltaStampante& m_scelta;
    QComboBox* m_fogli = nullptr;
    QLabel* m_riepilogo = nullptr;
    QLabel* m_dalModulo = nullptr;
    QLabel* m_avviso = nullptr;
    QTabWidget* m_schede = nullptr;
    QTableWidget* m_tabella = nullptr;
    QTableWidget* m_colonne = nullptr;
    QTableWidget* m_rifiutate = nullptr;
    QRadioButton* m_dueRicevute = nullptr;
    QList<QPushButton*> m_comandi;
    bool m_riempiendo = false;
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
