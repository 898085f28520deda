#pragma once

#include "slip/versamento.h"

#include <QClipboard>
#include <QWidget>
#include <array>
#include <functional>
#include <utility>

class Annuncio;
class QComboBox;
class QContextMenuEvent;
class QFrame;
class QGroupBox;
class QInputMethodEvent;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

// The slip form: the slip picture with the twelve field labels over it, their edit boxes, the
// buttons, the three archive lists and the postal-code finder. The labels' captions are the
// slip being edited; there is no other copy.
//
// Editing in place: a click on a value (or Enter, Down and Up from the neighbouring field)
// opens the field's edit box over its label, holding the value all selected; when the box
// loses the focus its text becomes the value again and the box hides. A message box, a menu or
// another window taking the activation is not a loss of focus: the open box stays open.
class FrmINF : public QWidget {
    Q_OBJECT
public:
    explicit FrmINF(QLabel* etcStato, QWidget* parent = nullptr);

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

    // Closes the open edit box, if any, without writing its text back: a command that replaces
    // the whole slip ("Nuovo bollettino", loading) must not see an old value come back later.
    void chiudiCampoSenzaScrivere();

    // The system beep, for keys and pasted text the fields refuse (the status bar says why).
    void impostaBeep(std::function<void()> beep) { m_beep = std::move(beep); }

    // Display labels of the twelve fields.
    QLabel* Label7 = nullptr;  // conto
    QLabel* Label15 = nullptr; // importo
    QLabel* Label1 = nullptr;  // importoLettere
    QLabel* Label3 = nullptr;  // intestato1
    QLabel* Label4 = nullptr;  // intestato2
    QLabel* Label9 = nullptr;  // causale1
    QLabel* Label10 = nullptr; // causale2
    QLabel* Label11 = nullptr; // cognome
    QLabel* Label16 = nullptr; // nome
    QLabel* Label17 = nullptr; // indirizzo
    QLabel* Label18 = nullptr; // cap
    QLabel* Label19 = nullptr; // localita

    // Edit boxes.
    QLineEdit* Text6 = nullptr;  // conto
    QLineEdit* Text1 = nullptr;  // importo
    QLineEdit* Text2 = nullptr;  // intestato1
    QLineEdit* Text3 = nullptr;  // intestato2
    QLineEdit* Text4 = nullptr;  // causale1
    QLineEdit* Text5 = nullptr;  // causale2
    QLineEdit* Text7 = nullptr;  // cognome
    QLineEdit* Text8 = nullptr;  // nome
    QLineEdit* Text9 = nullptr;  // indirizzo
    QLineEdit* Text10 = nullptr; // cap
    QLineEdit* Text11 = nullptr; // localita

    QFrame* Frame1 = nullptr;
    QLabel* Picture1 = nullptr;
    QLabel* Picture2 = nullptr;  // the slip picture, parent of the labels and boxes above
    QGroupBox* Frame2 = nullptr; // "Calcolo CAP"
    QFrame* Frame3 = nullptr;    // the tips panel

    QLabel* Label14 = nullptr; // yellow title above the slip
    QLabel* Label2 = nullptr;  // version line beside it
    QLabel* Label6 = nullptr;  // "Tarvessi" banner
    QLabel* Label12 = nullptr; // heading of the tips panel
    QLabel* Label20 = nullptr; // "Elenco di chi esegue"
    QLabel* Label21 = nullptr; // "Elenco intestati"
    QLabel* Label22 = nullptr; // "Elenco causali"
    QLabel* Label5 = nullptr;  // "Provincia"
    QLabel* Label8 = nullptr;  // "Comune"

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

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;

private:
    void costruisciCampi();
    void costruisciCornice();
    void costruisciConsigli();
    void impostaOrdineTab();
    void mettiTastiInTesta();

    int indiceCasella(const QObject* o) const;
    int indiceEtichetta(const QObject* o) const;
    void tastoGiu(int i, QKeyEvent* evento);
    bool filtraCarattere(int i, QKeyEvent* evento);
    bool filtraImmissione(int i, QInputMethodEvent* evento);
    // Every way text reaches a box other than key by key (paste keys, the menu's "Incolla", the
    // middle button, a drop) goes through here: the box's rules decide before the box changes.
    void incolla(int i, QClipboard::Mode modo);
    void inserisci(int i, const QString& testo);
    // What of `testo`, put over the selection or at the caret, the field takes; `motivo` says
    // why what it refuses is refused.
    QString ammesso(int i, const QString& testo, QString& motivo) const;
    void mostraMenu(int i, QContextMenuEvent* evento);
    void rifiuta(const QString& motivo);
    void togliMotivo(int i);
    void suona();
    void entraCasella(int i);
    void esceCasella(int i);

    QLabel* m_etcStato;
    Annuncio* m_annuncio = nullptr; // what the status strip says, told to a screen reader
    std::array<QLabel*, NUM_CAMPI> m_etichette{};
    std::array<QLineEdit*, NUM_CAMPI> m_caselle{};
    int m_aperto = -1;            // the field whose box is open, -1 when none
    int m_ultimo = 0;             // the field opened last: Enter on the slip picture opens it
    QString m_valoreAllApertura;  // the open field's value when its box opened
    bool m_scartaUscita = false;  // closing a box without writing it back
    bool m_motivoInVista = false; // the status bar says why a key or a paste was refused
    std::function<void()> m_beep;
};
