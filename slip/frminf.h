#pragma once

#include "slip/richieste.h"
#include "slip/versamento.h"

#include <QWidget>
#include <array>
#include <functional>

class Annuncio;
class ModificaCampi;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

// The slip form: the slip picture with the twelve field labels over it, their edit boxes, the
// buttons, the three archive lists and the postal-code finder. The labels' captions are the
// slip being edited; there is no other copy: every feature reads and writes the values through
// campo, impostaCampo and versamento, and a second store would only have to be kept in step
// with what the user sees. The editing in place is ModificaCampi's.
//
// The controls bear their object names ("Text6", "Label15", "Command3", "lstElenco2"); the
// program reaches them through the fields (`casella`, `etichetta`), the lists and the finder's
// two combo boxes, and learns what the buttons ask for from the signals.
class FrmINF : public QWidget {
    Q_OBJECT
public:
    explicit FrmINF(QLabel* etcStato, QWidget* parent = nullptr);
    ~FrmINF() override;

    // What the form's Load runs besides its own set-up, given by whoever starts the form.
    struct PassiCaricamento {
        std::function<void(FrmINF&)> caricaProvince;
        std::function<void()> chiudiAttesa;
        std::function<void(FrmINF&)> caricaElenchi;
    };

    // The Load of the form: province list, then the wait window goes, then the archive lists;
    // a step left empty is skipped.
    void carica(const PassiCaricamento& passi);

    QLabel* etichetta(Campo c) const;
    QLineEdit* casella(Campo c) const; // nullptr for importoLettere, which has no box
    QString campo(Campo c) const;
    void impostaCampo(Campo c, const QString& valore);
    Versamento versamento() const;

    // Opens a field for editing: its box shows over the label with the label's value, selected,
    // and takes the focus. A field that is already open is left as it is.
    void apriCampo(Campo c);

    // The account number open with the focus, as start-up leaves it: where the commands that
    // replace the whole slip leave the user.
    void tornaAlConto();

    void impostaStato(const QString& testo);

    // Writes the open box's text into its field and leaves the box open with the focus: a menu
    // command that reads the slip sees what the user sees, although a menu taking the keyboard
    // is no loss of focus.
    void confermaCampoAperto();
    // Why a box still open cannot give its text to the slip ("1.500", which may be read two
    // ways), or empty text: a print must not go out with the value the slip held before.
    QString campoInSospeso() const;

    // Closes the open edit box, if any, without writing its text back: a command that replaces
    // the whole slip ("Nuovo bollettino", loading) must not see an old value come back later.
    void chiudiCampoSenzaScrivere();

    // The system beep, for keys and pasted text the fields refuse (the status bar says why).
    void impostaBeep(std::function<void()> beep);

    // The list of an archive, which the archives fill and answer.
    QListView* elenco(Archivio a) const;
    // The postal-code finder's province and municipality lists.
    QComboBox* province() const { return Combo2; }
    QComboBox* comuni() const { return Combo3; }

    // The focus to the one-receipt print button, without pressing it: where Enter goes after
    // the last field of the slip and after a municipality.
    void vaiAllaStampa();

signals:
    void stampaRichiesta(Ricevute ricevute);
    void salvaRichiesto(Archivio archivio);
    void caricaRichiesto(); // "Carica dati creati da altri programmi"

protected:
    void mouseMoveEvent(QMouseEvent* evento) override;

private:
    void costruisciCampi();
    void costruisciCornice();
    void costruisciBottoni();
    void costruisciConsigli();
    void impostaOrdineTab();

    QLabel* m_etcStato;
    Annuncio* m_annuncio = nullptr; // what the status strip says, told to a screen reader
    ModificaCampi* m_modifica = nullptr;
    std::array<QLabel*, NUM_CAMPI> m_etichette{};
    std::array<QLineEdit*, NUM_CAMPI> m_caselle{};

    QFrame* Frame1 = nullptr;
    QLabel* Picture1 = nullptr;
    QLabel* Picture2 = nullptr;  // the slip picture, parent of the field labels and boxes
    QGroupBox* Frame2 = nullptr; // "Calcolo CAP"
    QFrame* Frame3 = nullptr;    // the tips panel

    QPushButton* Command1 = nullptr; // "Stampa bollettino a due ricevute"
    QPushButton* Command2 = nullptr; // "Carica dati creati da altri programmi"
    QPushButton* Command3 = nullptr; // "Stampa bollettino ad una ricevuta"
    QPushButton* Command4 = nullptr; // "Salva soggetto che esegue"
    QPushButton* Command5 = nullptr; // "Salva intestatario"
    QPushButton* Command6 = nullptr; // "Salva causale"

    QListView* lstElenco = nullptr;  // payers, sorted
    QListView* lstElenco2 = nullptr; // account holders, record order
    QListView* lstElenco3 = nullptr; // reasons, record order

    QComboBox* Combo2 = nullptr; // provinces
    QComboBox* Combo3 = nullptr; // municipalities
};
