#pragma once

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
class QWidget;

// The main window: menu bar, status bar, the slip form inside, and start-up.
class FrmMDI : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMDI(Dialoghi& cmdialog, QWidget* parent = nullptr);
    ~FrmMDI() override;

    // Start-up (the Load of the main window): data directory, wait window, municipality table,
    // counters, then the slip form, and the window shows. Returns false when the user chose to
    // end the program at a start-up failure; nothing is shown then.
    bool avvia();

    // File > "Imposta stampante": the set-up dialog on the program's printer; on OK the chosen
    // queue becomes the user's default printer. True when the user confirmed (the print menu
    // commands then print), false when cancelled.
    bool impostaStampante();

    // "?" > "Informazioni": the about box, one at a time, brought to the front when asked again.
    void mostraInformazioni();

    Dialoghi& dialoghi() { return m_cmdialog; }
    QPrinter& stampante(); // made on first use: asking CUPS for it costs start-up time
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
    QAction* mnufprestampato = nullptr; // checkable: data alone, for pre-printed forms
    QAction* mnufcalibrazione = nullptr;
    QMenu* mnufperogni = nullptr; // one slip per payer of the list, in either form
    QAction* mnufperogni1 = nullptr;
    QAction* mnufperogni2 = nullptr;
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

    QMenu* mnucosa = nullptr;
    QAction* mnuinf = nullptr;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void costruisciMenu();
    void chiudiAttesa();

    Dialoghi& m_cmdialog;
    std::unique_ptr<BloccoCartellaDati> m_blocco; // held until the program ends
    std::unique_ptr<QPrinter> m_stampante;
    QMdiArea* m_area = nullptr;
    FrmINF* m_frmINF = nullptr;
    QPointer<FrmTemp> m_frmTemp;
    QPointer<FrmPcc> m_frmpcc;
};
