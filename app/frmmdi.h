#pragma once

#include "print/comandistampa.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class BloccoCartellaDati;
class Dialoghi;
class FrmINF;
class FrmPcc;
class FrmTemp;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QPrinter;
class QScrollArea;
class QWidget;

// The main window: menu bar, status bar, the slip form inside, and start-up. It is the one
// place that wires the program: it hands each feature the form, the dialogs and the printer
// choice, and connects its menu commands to the features' commands.
class FrmMDI : public QMainWindow {
    Q_OBJECT
public:
    // `crea` makes the print commands when a print is first asked for; without it they come from
    // the printing module beside the program, loaded then.
    explicit FrmMDI(Dialoghi& cmdialog, CreaComandiStampa crea = nullptr,
                    QWidget* parent = nullptr);
    ~FrmMDI() override;

    // Start-up (the Load of the main window): data directory, wait window, municipality table,
    // counters, then the slip form, and the window shows. Returns false when the user chose to
    // end the program at a start-up failure; nothing is shown then.
    bool avvia();

    // File > "Imposta stampante": true when the user confirmed.
    bool impostaStampante();

    // The print commands, made on first use; nullptr (the user told why) when the printing code
    // cannot be loaded.
    ComandiStampa* comandiStampa();

    // "?" > "Informazioni": the about box, one at a time, brought to the front when asked again.
    void mostraInformazioni();

    Dialoghi& dialoghi() { return m_cmdialog; }
    // The program's printer; only for a program whose printing code is at hand.
    QPrinter& stampante();
    FrmINF* frmINF() const { return m_frmINF; }
    FrmPcc* frmpcc() const; // the open about box, or nullptr

    // %1: the data folder.
    inline static const QString testoGiaAperto =
        QStringLiteral("Tarvessi è già aperto su questi dati (cartella %1). Si può usare una sola "
                       "copia del programma alla volta sugli stessi dati: questa si chiude.");
    inline static const QString testoErroreAvvio = QStringLiteral(
        "E' stato riscontrato un errore. Manca un file importante. Reinstallare il programma.");

    QLabel* etcStato = nullptr;
    QWidget* Picture2 = nullptr; // status strip

    QMenu* mnuf = nullptr;
    QAction* mnufnuovo = nullptr;
    QAction* mnufcarica = nullptr;
    QAction* mnufsalvanome = nullptr;
    QAction* mnum1 = nullptr;
    QAction* mnumimpstamp = nullptr;
    QAction* mnumstampa1 = nullptr;
    QAction* mnumstampa2 = nullptr;
    QMenu* mnufanteprima = nullptr; // "Anteprima di stampa", one item for each layout
    QAction* mnufanteprima1 = nullptr;
    QAction* mnufanteprima2 = nullptr;
    QMenu* mnufpdf = nullptr; // "Salva bollettino in PDF…", one item for each layout
    QAction* mnufpdf1 = nullptr;
    QAction* mnufpdf2 = nullptr;
    QMenu* mnufperogni = nullptr; // one slip per payer of the list, in either layout
    QAction* mnufperogni1 = nullptr;
    QAction* mnufperogni2 = nullptr;
    QAction* mnufprestampato = nullptr; // checkable: data alone, for pre-printed forms
    QAction* mnufcalibrazione = nullptr;
    QAction* mnum2 = nullptr;
    QAction* mnufesci = nullptr;

    QMenu* mnum = nullptr;
    QAction* mnuminsesec = nullptr;
    QAction* mnuminsint = nullptr;
    QAction* mnuminscaus = nullptr;
    QAction* mnumesec = nullptr;
    QAction* mnumintest = nullptr;
    QAction* mnumcausal = nullptr;
    QAction* mnumcancesec = nullptr;
    QAction* mnumcancintest = nullptr;
    QAction* mnumcanccaus = nullptr;
    // Lists to and from spreadsheet files, after the menu's own commands.
    QAction* mnum3 = nullptr;
    QMenu* mnumimporta = nullptr;
    QAction* mnumimpesec = nullptr;
    QAction* mnumimpint = nullptr;
    QAction* mnumimpcaus = nullptr;
    QMenu* mnumesporta = nullptr;
    QAction* mnumespesec = nullptr;
    QAction* mnumespint = nullptr;
    QAction* mnumespcaus = nullptr;

    QMenu* mnucosa = nullptr;
    QAction* mnuinf = nullptr;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void costruisciMenu();
    void chiudiAttesa();
    void collegaFunzioni();
    void mostraNelloSchermo();

    Dialoghi& m_cmdialog;
    std::unique_ptr<BloccoCartellaDati> m_blocco; // held until the program ends
    CreaComandiStampa m_creaStampa;
    std::unique_ptr<ComandiStampa> m_stampa;
    std::function<QString()> m_fileInUso; // the slip file in use
    QMdiArea* m_area = nullptr;
    FrmINF* m_frmINF = nullptr;
    QScrollArea* m_scorrimento = nullptr;
    QPointer<FrmTemp> m_frmTemp;
    QPointer<FrmPcc> m_frmpcc;
};
