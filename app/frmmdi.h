#pragma once

#include "print/comandistampa.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class BloccoCartellaDati;
class Dialoghi;
class FileBollettino;
class FrmINF;
class FrmPcc;
class PresaCopia;
class FinestraGuida;
class FrmTemp;
class QLabel;
class QMdiArea;
class QScrollArea;
class QWidget;

// The main window: menu bar, status bar, the slip form inside, and start-up. It is the one
// place that wires the program: it hands each feature the form, the dialogs and the printer
// choice, and its table of menu commands gives each command its name, text and what it runs.
// Tests reach the window's parts by object name ("mnufnuovo", "etcStato", "frmINF").
class FrmMDI : public QMainWindow {
    Q_OBJECT
public:
    // `crea` makes the print commands when a print is first asked for; without it they come from
    // the printing module beside the program, loaded then.
    explicit FrmMDI(Dialoghi& cmdialog, CreaComandiStampa crea = {}, QWidget* parent = nullptr);
    ~FrmMDI() override;

    // Start-up (the Load of the main window): data directory, wait window, municipality table,
    // counters, then the slip form, and the window shows; then `file` (absolute, maybe empty)
    // loads as "Carica bollettino" loads it. Returns false when the user chose to end the
    // program at a start-up failure, or when another copy of the program already runs on the
    // data folder: nothing is shown then. If that copy took `file`, consegnato() is true.
    bool avvia(const QString& file = {});
    bool consegnato() const { return m_consegnato; }

    // A later start on the same data folder handed over `file`: the window comes to the front
    // and loads it, once start-up is over and once no box or dialog of the program is open.
    void apriDaFuori(const QString& file);

    // %1: the data folder.
    inline static const QString testoGiaAperto =
        QStringLiteral("Tarvessi è già aperto su questi dati (cartella %1). Si può usare una sola "
                       "copia del programma alla volta sugli stessi dati: questa si chiude.");
    // When the copy already open did not answer: %1 the data folder, %2 the slip file given.
    inline static const QString testoFileNonConsegnato = QStringLiteral(
        "Tarvessi è già aperto su questi dati (cartella %1), ma non ha risposto: il bollettino "
        "\"%2\" non è stato caricato. Caricarlo con \"Carica bollettino\" nella finestra già "
        "aperta, oppure chiuderla e aprire di nuovo il file. Questa copia si chiude.");
    // %1: what is wrong with the lock file, naming it.
    inline static const QString testoBloccoGuasto =
        QStringLiteral("%1 Tarvessi se ne serve per non lavorare in due copie sugli stessi "
                       "dati: non può partire finché il file non viene tolto o sistemato.");
    // %1: the reasons, one a line, each naming its file.
    inline static const QString testoFileInutilizzabili = QStringLiteral(
        "All'avvio questi file dei dati non si sono potuti usare:\n\n%1\n\nTarvessi non vi "
        "scriverà nulla finché non saranno sistemati: salvataggi, cancellazioni e importazioni "
        "che li riguardano saranno rifiutati, e i loro elenchi possono apparire vuoti.");
    inline static const QString testoErroreAvvio = QStringLiteral(
        "E' stato riscontrato un errore. Manca un file importante. Reinstallare il programma.");

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void costruisciMenu();
    void chiudiAttesa();
    void mostraNelloSchermo();
    void mostraInformazioni();
    // "Guida di Tarvessi" (F1): the user's guide in its window, or why it cannot be shown.
    void mostraGuida();
    void vieniAvanti();
    void caricaInAttesa();
    // The print commands, made on first use; nullptr (the user told why) when the printing code
    // cannot be loaded.
    ComandiStampa* comandiStampa();

    Dialoghi& m_cmdialog;
    std::unique_ptr<BloccoCartellaDati> m_blocco; // held until the program ends
    PresaCopia* m_presa = nullptr;
    bool m_consegnato = false;
    QString m_fileInAttesa; // to load when start-up is over and no box of ours is open
    CreaComandiStampa m_creaStampa;
    std::unique_ptr<ComandiStampa> m_stampa;
    QLabel* m_etcStato = nullptr;
    QMdiArea* m_area = nullptr;
    FrmINF* m_frmINF = nullptr;
    FileBollettino* m_file = nullptr;
    QScrollArea* m_scorrimento = nullptr;
    QPointer<FrmTemp> m_frmTemp;
    QPointer<FrmPcc> m_frmpcc;
    QPointer<FinestraGuida> m_guida;
};
