#include "slip/frminf.h"

#include "resources/risorse.h"
#include "slip/campi.h"
#include "ui/accessibile.h"
#include "ui/stile.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// A push button whose caption wraps over several lines, as the form's tall narrow buttons need
// ("Carica dati creati da altri programmi" in 73 pixels). Enter presses it as Space does, and it
// shows when it has the focus: outside a dialog Qt does neither, and the keyboard alone leads
// here (Enter in the last field of the slip gives the focus to the print button).
class BottoneACapo : public QPushButton {
public:
    BottoneACapo(const QString& testo, QWidget* genitore) : QPushButton(testo, genitore) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opzioni;
        initStyleOption(&opzioni);
        opzioni.text.clear();
        p.drawControl(QStyle::CE_PushButton, opzioni);
        const QRect r = style()->subElementRect(QStyle::SE_PushButtonContents, &opzioni, this);
        p.drawItemText(r.adjusted(1, 0, -1, 0), Qt::AlignCenter | Qt::TextWordWrap, palette(),
                       isEnabled(), text(), QPalette::ButtonText);
        if (hasFocus()) {
            // The style draws its focus mark only after Tab, and faintly: a frame in the
            // selection colour, which stands out on a light and on a dark button alike.
            p.setPen(QPen(palette().color(QPalette::Highlight), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
        }
    }
    void keyPressEvent(QKeyEvent* evento) override {
        // Not a held key: Enter kept down in the last field would go on to print.
        const bool invio = evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
        if (invio && !evento->isAutoRepeat() &&
            (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            click();
            return;
        }
        QPushButton::keyPressEvent(evento);
    }
};

// A picture in the tab order (the logo, the slip): it shows when it has the focus, as the
// buttons do, and the slip picture opens a field on Enter or Space. With every box closed, that
// is the keyboard's way back into the slip.
class ImmagineAFuoco : public QLabel {
public:
    explicit ImmagineAFuoco(QWidget* genitore) : QLabel(genitore) {}
    std::function<void()> allaPressione;

protected:
    void paintEvent(QPaintEvent* evento) override {
        QLabel::paintEvent(evento);
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    void keyPressEvent(QKeyEvent* evento) override {
        const int tasto = evento->key();
        const bool premuto =
            tasto == Qt::Key_Return || tasto == Qt::Key_Enter || tasto == Qt::Key_Space;
        // Only a key pressed on the picture itself: an edit box over it passes up the Enter it
        // does not use, after Enter has already moved to the next field.
        if (allaPressione && premuto && hasFocus() &&
            (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            allaPressione();
            return;
        }
        QLabel::keyPressEvent(evento);
    }
};

// The value under an open edit box is not drawn: the box shows it while it is edited, and the
// label, wider than the box and starting left of it, would show it a second time around it.
void mostraValore(QLabel* l, bool visibile) {
    QPalette pal = l->palette();
    const QColor colore = visibile ? QColor(Qt::black) : QColor(Qt::transparent);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(g, QPalette::WindowText, colore);
    l->setPalette(pal);
}

// Qt's Undo takes back a run of typing in one step, and a move of the caret ends the run: an
// insertion of ours (a paste) becomes a step of its own, as Qt's own paste is.
void nuovoPasso(QLineEdit* t) {
    if (t->text().isEmpty() || t->hasSelectedText())
        return; // with a selection, replacing it starts a step anyway
    const int qui = t->cursorPosition();
    t->setCursorPosition(qui > 0 ? qui - 1 : qui + 1);
    t->setCursorPosition(qui);
}

// Focus moving to a message box, a menu or another window is not the user leaving the field.
bool attivazioneAltrove(Qt::FocusReason motivo) {
    return motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason ||
           motivo == Qt::MenuBarFocusReason;
}

QLabel* preparaEtichetta(QLabel* l, const char* nome, const QRect& posizione) {
    l->setObjectName(QString::fromLatin1(nome));
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(posizione);
    return l;
}

QLabel* nuovaEtichetta(QWidget* genitore, const char* nome, const QRect& posizione,
                       const QString& testo = {}) {
    return preparaEtichetta(new QLabel(testo, genitore), nome, posizione);
}

// A label with a coloured background and a single-line border.
void colora(QLabel* l, const QColor& sfondo) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, sfondo);
    pal.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(pal);
    l->setAutoFillBackground(true);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setLineWidth(1);
    l->setAlignment(Qt::AlignCenter);
}

// The form draws its own lavender background, so the text on it is black whatever the
// desktop's colour scheme: a dark theme's light text would be unreadable on it.
void sfondoLilla(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, stile::lilla);
    pal.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// The edit boxes open over the white boxes of the slip picture: black on white, as on paper.
void coloriCarta(QWidget* w) {
    QPalette pal = w->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Base, Qt::white);
        pal.setColor(g, QPalette::Text, Qt::black);
        pal.setColor(g, QPalette::WindowText, Qt::black);
    }
    w->setPalette(pal);
}

void descrivi(QWidget* w, const QString& nome, const QString& descrizione = {}) {
    w->setAccessibleName(nome);
    if (!descrizione.isEmpty())
        w->setAccessibleDescription(descrizione);
}

const QColor giallo(255, 255, 0);
const QColor verde(0, 255, 0);
const QColor gialloPallido(255, 255, 192);
} // namespace

FrmINF::FrmINF(QLabel* etcStato, QWidget* parent) : QWidget(parent), m_etcStato(etcStato) {
    setObjectName(QStringLiteral("frmINF"));
    setFont(stile::carattere());
    sfondoLilla(this);
    resize(daTwip(14880), daTwip(9810));
    setMouseTracking(true); // the pointer over the form's own surface clears the status bar

    costruisciCornice();
    costruisciCampi();
    costruisciConsigli();
    impostaOrdineTab();
    m_annuncio = new Annuncio(this);
    // The strip keeps its name; what it says is read as its text.
    if (m_etcStato)
        accessibile::esponiTesto(m_etcStato);
}

void FrmINF::costruisciCornice() {
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(rettangoloTwip(120, 240, 9375, 9255));
    Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    sfondoLilla(Frame1);

    Picture1 = preparaEtichetta(new ImmagineAFuoco(Frame1), "Picture1",
                                rettangoloTwip(120, 240, 495, 495));
    Picture1->setPixmap(immagineIcona());
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setFocusPolicy(Qt::StrongFocus);
    descrivi(Picture1, QStringLiteral("Logo di Tarvessi"));

    Label14 = nuovaEtichetta(Frame1, "Label14", rettangoloTwip(600, 240, 4335, 495),
                             QStringLiteral("Bollettini di c/c postale"));
    colora(Label14, giallo);
    Label14->setFont(stile::carattere(12, true));

    Label2 = nuovaEtichetta(Frame1, "Label2", rettangoloTwip(5880, 360, 1695, 255),
                            QStringLiteral("Versione %1").arg(QStringLiteral(TARVESSI_VERSIONE)));
    Label2->setFont(stile::carattere(8.25, true));

    Label6 = nuovaEtichetta(Frame1, "Label6", rettangoloTwip(120, 840, 9135, 615),
                            QStringLiteral("Tarvessi"));
    colora(Label6, verde);
    Label6->setFont(stile::carattereTitolo(20.25));

    auto* bollettino = new ImmagineAFuoco(Frame1);
    bollettino->allaPressione = [this] { apriCampo(static_cast<Campo>(m_ultimo)); };
    Picture2 = preparaEtichetta(bollettino, "Picture2", rettangoloTwip(120, 1560, 7935, 5535));
    Picture2->setPixmap(immagineBollettino());
    Picture2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture2->setFocusPolicy(Qt::StrongFocus);
    descrivi(Picture2, QStringLiteral("Bollettino"),
             QStringLiteral("L'immagine del bollettino, con i valori da compilare. Invio o Spazio "
                            "apre il campo aperto per ultimo, all'inizio il numero di conto."));

    auto bottone = [this](const char* nome, const QString& testo, int y) {
        auto* b = new BottoneACapo(testo, Frame1);
        b->setObjectName(QString::fromLatin1(nome));
        b->setGeometry(rettangoloTwip(8160, y, 1095, 735));
        return b;
    };
    Command2 = bottone("Command2", QStringLiteral("Carica dati creati da altri programmi"), 1560);
    Command4 = bottone("Command4", QStringLiteral("Salva soggetto che esegue"), 2400);
    Command5 = bottone("Command5", QStringLiteral("Salva intestatario"), 3240);
    Command6 = bottone("Command6", QStringLiteral("Salva causale"), 4080);
    Command3 = bottone("Command3", QStringLiteral("Stampa bollettino ad una ricevuta"), 5520);
    Command1 = bottone("Command1", QStringLiteral("Stampa bollettino a due ricevute"), 6360);

    // The items come from the archives (collegaArchivi gives each list its model).
    auto lista = [this](const char* nome, const QRect& posizione) {
        auto* l = new QListView(Frame1);
        l->setObjectName(QString::fromLatin1(nome));
        l->setGeometry(posizione);
        // A long entry ends in "…" rather than bringing in a horizontal scroll bar, which in
        // the low list of the reasons would leave room for one row.
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->setTextElideMode(Qt::ElideRight);
        return l;
    };
    // Each list is announced by the caption above it.
    Label20 = nuovaEtichetta(Frame1, "Label20", rettangoloTwip(3480, 7200, 1575, 255),
                             QStringLiteral("Elenco di chi esegue"));
    lstElenco = lista("lstElenco", rettangoloTwip(3480, 7440, 2895, 1620));
    Label21 = nuovaEtichetta(Frame1, "Label21", rettangoloTwip(6720, 7200, 2055, 255),
                             QStringLiteral("Elenco intestati"));
    lstElenco2 = lista("lstElenco2", rettangoloTwip(6720, 7440, 2415, 840));
    Label22 = nuovaEtichetta(Frame1, "Label22", rettangoloTwip(6720, 8280, 1575, 255),
                             QStringLiteral("Elenco causali"));
    lstElenco3 = lista("lstElenco3", rettangoloTwip(6720, 8520, 2415, 450));
    for (auto [didascalia, elenco] : {std::pair{Label20, lstElenco}, std::pair{Label21, lstElenco2},
                                      std::pair{Label22, lstElenco3}}) {
        didascalia->setBuddy(elenco);
        descrivi(elenco, didascalia->text(),
                 QStringLiteral("Un clic su una voce la riporta nel bollettino."));
    }

    Frame2 = new QGroupBox(QStringLiteral("Calcolo CAP"), Frame1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(rettangoloTwip(120, 7440, 3255, 1575));
    Frame2->setFont(stile::carattere(8.25, true));
    sfondoLilla(Frame2);
    // The frame's bold caption font must not pass on to what it holds.
    Label5 = nuovaEtichetta(Frame2, "Label5", rettangoloTwip(120, 360, 735, 255),
                            QStringLiteral("Provincia"));
    Label5->setFont(stile::carattere());
    Combo2 = new QComboBox(Frame2);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setGeometry(rettangoloTwip(840, 360, 735, 315));
    Combo2->setFont(stile::carattere());
    Label8 = nuovaEtichetta(Frame2, "Label8", rettangoloTwip(120, 720, 615, 255),
                            QStringLiteral("Comune"));
    Label8->setFont(stile::carattere());
    Combo3 = new QComboBox(Frame2);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo3->setGeometry(rettangoloTwip(120, 960, 2895, 315));
    Combo3->setFont(stile::carattere());
    // Both lists sit in the frame "Calcolo CAP": without names of their own a screen reader
    // would announce both by the frame's title.
    Label5->setBuddy(Combo2);
    Label8->setBuddy(Combo3);
    descrivi(Combo2, Label5->text());
    descrivi(Combo3, Label8->text());
}

void FrmINF::costruisciCampi() {
    // Labels first, then boxes: a box opens on top of its label.
    for (const DatiCampo& d : tabellaCampi()) {
        const auto i = static_cast<std::size_t>(d.campo);
        QLabel* l = nuovaEtichetta(Picture2, d.etichetta, d.posEtichetta);
        l->setAlignment((d.aDestra ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        if (d.punti > 0)
            l->setFont(stile::carattere(d.punti));
        // Over the slip picture the values are black, as on paper, whatever the theme.
        coloriCarta(l);
        // Named by its caption, read by its value; the hint belongs to the edit box.
        descrivi(l, QString::fromUtf16(d.didascalia));
        accessibile::esponiTesto(l);
        if (d.casella) {
            l->setCursor(Qt::IBeamCursor);
            l->installEventFilter(this);
        }
        m_etichette[i] = l;
    }
    for (const DatiCampo& d : tabellaCampi()) {
        if (!d.casella)
            continue;
        const auto i = static_cast<std::size_t>(d.campo);
        auto* t = new QLineEdit(Picture2);
        t->setObjectName(QString::fromLatin1(d.casella));
        t->setGeometry(d.posCasella);
        coloriCarta(t);
        descrivi(t, QString::fromUtf16(d.didascalia), QString::fromUtf16(d.suggerimento));
        // No QLineEdit::setMaxLength: it would also cut a longer value written by the program
        // (a 30-character town from the postal-code finder) when the field opens. The limit
        // applies to what the user types or pastes, see filtraCarattere and inserisci.
        t->hide();
        t->installEventFilter(this);
        m_caselle[i] = t;
    }

    Label7 = m_etichette[0];
    Label15 = m_etichette[1];
    Label1 = m_etichette[2];
    Label3 = m_etichette[3];
    Label4 = m_etichette[4];
    Label9 = m_etichette[5];
    Label10 = m_etichette[6];
    Label11 = m_etichette[7];
    Label16 = m_etichette[8];
    Label17 = m_etichette[9];
    Label18 = m_etichette[10];
    Label19 = m_etichette[11];

    Text6 = m_caselle[0];
    Text1 = m_caselle[1];
    Text2 = m_caselle[3];
    Text3 = m_caselle[4];
    Text4 = m_caselle[5];
    Text5 = m_caselle[6];
    Text7 = m_caselle[7];
    Text8 = m_caselle[8];
    Text9 = m_caselle[9];
    Text10 = m_caselle[10];
    Text11 = m_caselle[11];

    // The account number is open when the form first shows.
    Text6->show();
}

void FrmINF::costruisciConsigli() {
    Label12 = nuovaEtichetta(this, "Label12", rettangoloTwip(10440, 0, 3255, 255),
                             QStringLiteral("Come si usa Tarvessi"));
    Label12->setFont(stile::carattere(9.75, true));
    Label12->setAlignment(Qt::AlignCenter);

    Frame3 = new QFrame(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setGeometry(rettangoloTwip(9600, 240, 5175, 9255));
    Frame3->setFrameStyle(QFrame::Box | QFrame::Sunken);
    sfondoLilla(Frame3);

    struct Consiglio {
        const char16_t* titolo;
        const char16_t* testo;
    };
    static const Consiglio consigli[] = {
        {u"Tutto da tastiera",
         u"Scrivete il numero di conto e premete Invio: si passa all'importo, poi "
         u"all'intestatario, alla causale e ai dati di chi esegue, nell'ordine del "
         u"bollettino. La freccia in su torna al campo precedente. L'importo in lettere si "
         u"scrive da solo. Un clic su un valore lo apre per correggerlo."},
        {u"Calcolo CAP",
         u"In basso, nel riquadro \"Calcolo CAP\", scegliete la provincia e poi il comune: "
         u"CAP e località di chi esegue vengono scritti sul bollettino. Per gli stati "
         u"esteri la sigla della provincia è EE."},
        {u"Elenchi",
         u"\"Salva soggetto che esegue\", \"Salva intestatario\" e \"Salva causale\" "
         u"conservano i dati negli elenchi qui sotto: un clic su una voce riempie di nuovo "
         u"i campi. Le voci si cancellano dal menu Modifica."},
        {u"Bollettini su file",
         u"Dal menu File potete salvare il bollettino con un nome e ricaricarlo quando "
         u"serve; \"Nuovo bollettino\" svuota tutti i campi. \"Carica dati creati da altri "
         u"programmi\" legge un bollettino preparato da un altro programma."},
        {u"Stampa",
         u"\"Imposta stampante\" sceglie la stampante, che resta la predefinita anche le "
         u"volte successive. Il bollettino ad una ricevuta esce su un foglio A4 orizzontale, "
         u"quello a due ricevute su un A3 orizzontale; prima di stampare il programma "
         u"controlla il numero di conto."},
    };

    auto* colonna = new QVBoxLayout(Frame3);
    colonna->setContentsMargins(8, 8, 8, 8);
    colonna->setSpacing(4);
    int n = 0;
    for (const Consiglio& c : consigli) {
        ++n;
        auto* titolo = new QLabel(QString::fromUtf16(c.titolo), Frame3);
        titolo->setObjectName(QStringLiteral("lblTitolo%1").arg(n));
        titolo->setTextFormat(Qt::PlainText);
        colora(titolo, gialloPallido);
        titolo->setFont(stile::carattere(13.5, true));
        auto* testo = new QLabel(QString::fromUtf16(c.testo), Frame3);
        testo->setObjectName(QStringLiteral("lblTesto%1").arg(n));
        testo->setTextFormat(Qt::PlainText);
        testo->setWordWrap(true);
        colonna->addWidget(titolo);
        colonna->addWidget(testo);
        colonna->addSpacing(6);
    }
    colonna->addStretch(1);
    auto* chiusura =
        new QLabel(QStringLiteral("Tarvessi non usa la rete: i vostri dati restano su questo "
                                  "computer, nella cartella dei dati."),
                   Frame3);
    chiusura->setObjectName(QStringLiteral("lblChiusura"));
    chiusura->setTextFormat(Qt::PlainText);
    chiusura->setWordWrap(true);
    chiusura->setAlignment(Qt::AlignCenter);
    chiusura->setFont(stile::carattere(8.25, true));
    colonna->addWidget(chiusura);
}

void FrmINF::impostaOrdineTab() {
    QWidget* const ordine[] = {Text6,    Text1,    Text2,    Text3,     Text4,      Text5,
                               Text7,    Text8,    Text9,    Text10,    Text11,     Picture1,
                               Picture2, Command3, Combo3,   Combo2,    Command1,   Command2,
                               Command4, Command5, Command6, lstElenco, lstElenco2, lstElenco3};
    for (std::size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);
}

void FrmINF::mettiTastiInTesta() {
    // Enter, Down and Up move between the fields before any character filter of a box sees the
    // key (the amount's filter is installed later, by collegaImporto): a filter installed again
    // runs first.
    for (QLineEdit* t : m_caselle)
        if (t) {
            t->removeEventFilter(this);
            t->installEventFilter(this);
        }
}

void FrmINF::carica(const PassiCaricamento& passi) {
    mettiTastiInTesta();
    if (passi.caricaProvince)
        passi.caricaProvince(*this);
    if (passi.chiudiAttesa)
        passi.chiudiAttesa();
    if (passi.caricaElenchi)
        passi.caricaElenchi(*this);
    tornaAlConto();
}

void FrmINF::tornaAlConto() {
    // The account number is open and waits for the user, whether or not the window system has
    // already given our window the keyboard.
    apriCampo(Campo::conto);
    entraCasella(int(Campo::conto));
}

QLabel* FrmINF::etichetta(Campo c) const {
    return m_etichette[static_cast<std::size_t>(c)];
}

QLineEdit* FrmINF::casella(Campo c) const {
    return m_caselle[static_cast<std::size_t>(c)];
}

QString FrmINF::campo(Campo c) const {
    return etichetta(c)->text();
}

void FrmINF::impostaCampo(Campo c, const QString& valore) {
    accessibile::cambiaTesto(etichetta(c), valore);
}

Versamento FrmINF::versamento() const {
    Versamento v;
    for (int i = 0; i < NUM_CAMPI; ++i)
        v.valori[i] = campo(static_cast<Campo>(i));
    return v;
}

void FrmINF::impostaStato(const QString& testo) {
    if (!m_etcStato)
        return;
    accessibile::cambiaTesto(m_etcStato, testo);
    // The open field's own hint is its box's description, which the screen reader reads when
    // the box takes the focus: told twice it would only be in the way.
    const bool delCampoAperto =
        m_aperto >= 0 && testo == QString::fromUtf16(tabellaCampi()[m_aperto].suggerimento);
    if (!testo.isEmpty() && !delCampoAperto)
        m_annuncio->annuncia(testo);
}

void FrmINF::apriCampo(Campo c) {
    const auto i = static_cast<int>(c);
    QLineEdit* t = m_caselle[i];
    if (!t)
        return;
    if (m_aperto == i) {
        // Already open: reloading the label's value would throw away what is being typed.
        t->setFocus(Qt::OtherFocusReason);
        return;
    }
    t->show();
    t->setText(m_etichette[i]->text());
    t->setFocus(Qt::OtherFocusReason);
}

int FrmINF::indiceCasella(const QObject* o) const {
    for (int i = 0; i < NUM_CAMPI; ++i)
        if (m_caselle[i] && m_caselle[i] == o)
            return i;
    return -1;
}

int FrmINF::indiceEtichetta(const QObject* o) const {
    for (int i = 0; i < NUM_CAMPI; ++i)
        if (m_etichette[i] == o)
            return i;
    return -1;
}

void FrmINF::entraCasella(int i) {
    if (m_aperto == i)
        return; // the window came back to the front: the field simply stays open
    if (m_aperto >= 0)
        esceCasella(m_aperto);
    m_aperto = i;
    m_ultimo = i;
    m_valoreAllApertura = m_etichette[i]->text();
    QLineEdit* t = m_caselle[i];
    t->setSelection(0, int(t->text().size()));
    m_motivoInVista = false;
    impostaStato(QString::fromUtf16(tabellaCampi()[i].suggerimento));
}

void FrmINF::confermaCampoAperto() {
    // A field the program wrote while its box was open keeps what the program wrote, as it
    // would have until the box closes.
    if (m_aperto >= 0 && m_etichette[m_aperto]->text() == m_valoreAllApertura)
        impostaCampo(static_cast<Campo>(m_aperto), m_caselle[m_aperto]->text());
}

void FrmINF::esceCasella(int i) {
    if (m_aperto == i)
        m_aperto = -1;
    if (!m_scartaUscita)
        impostaCampo(static_cast<Campo>(i), m_caselle[i]->text());
    m_caselle[i]->hide();
}

void FrmINF::tastoGiu(int i, QKeyEvent* evento) {
    const DatiCampo& d = tabellaCampi()[i];
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        if (d.avanti)
            apriCampo(*d.avanti);
        else
            Command3->setFocus(Qt::OtherFocusReason); // focus only: nothing is printed
        break;
    case Qt::Key_Up:
        if (d.indietro)
            apriCampo(*d.indietro);
        break;
    default:
        break;
    }
}

bool FrmINF::filtraCarattere(int i, QKeyEvent* evento) {
    const DatiCampo& d = tabellaCampi()[i];
    const int tasto = evento->key();
    const Qt::KeyboardModifiers mod = evento->modifiers();
    if (evento->matches(QKeySequence::Paste)) {
        // Pasted text meets the rules typed text meets; Qt's own paste would take it whole.
        // Ctrl+Shift+Insert pastes the X11 selection, as Qt does on X11.
        const bool selezione = tasto == Qt::Key_Insert &&
                               mod == (Qt::ControlModifier | Qt::ShiftModifier) &&
                               QGuiApplication::clipboard()->supportsSelection();
        incolla(i, selezione ? QClipboard::Selection : QClipboard::Clipboard);
        return true;
    }
    // Ctrl with a key is an editing key (copy, cut, select all, undo), never a character: Qt's
    // box types nothing for it. Ctrl with Alt is AltGr on some keyboards, which types.
    if (mod.testFlag(Qt::ControlModifier) && !mod.testFlag(Qt::AltModifier))
        return false;
    if (d.filtro == Filtro::nessuno)
        return false;
    // The characters the key types, as Windows-1252 codes; nothing for a character the code
    // page cannot hold (the files would get "?" instead: refuse it here).
    QList<std::pair<char32_t, std::optional<int>>> codici;
    switch (tasto) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        // Not characters: they move between fields and delete, whatever Qt puts in text().
        return false;
    case Qt::Key_Backspace:
        codici.append({U'\b', 8});
        break;
    default:
        for (char32_t c : evento->text().toUcs4())
            codici.append({c, codiceCp1252(c)});
    }
    // Only the amount beeps at a refused key; a character outside the code page beeps in every
    // field, so the user knows it was not taken.
    for (const auto& [carattere, codice] : codici) {
        if (!codice) {
            rifiuta(motivoFuoriCodifica(carattere));
            return true;
        }
        if (!passaFiltro(d.filtro, *codice)) {
            if (d.filtro == Filtro::importo)
                rifiuta(MOTIVO_CARATTERE_IMPORTO);
            return true;
        }
    }

    const QString testo = evento->text();
    if (testo.isEmpty() || !testo.front().isPrint()) {
        if (!codici.isEmpty())
            togliMotivo(i); // Backspace
        return false;
    }
    const QLineEdit* t = m_caselle[i];
    if (d.filtro == Filtro::importo) {
        QString risultato = t->text();
        const qsizetype inizio = t->hasSelectedText() ? t->selectionStart() : t->cursorPosition();
        risultato.replace(inizio, t->selectedText().size(), testo);
        if (const QString motivo = motivoImporto(risultato); !motivo.isEmpty()) {
            rifiuta(motivo);
            return true;
        }
    }
    if (d.lunghezzaMassima > 0) {
        const qsizetype dopo = t->text().size() - t->selectedText().size() + testo.size();
        if (dopo > d.lunghezzaMassima)
            return true;
    }
    togliMotivo(i);
    return false;
}

void FrmINF::incolla(int i, QClipboard::Mode modo) {
    inserisci(i, QGuiApplication::clipboard()->text(modo));
}

QString FrmINF::ammesso(int i, const QString& testo, QString& motivo) const {
    const QLineEdit* t = m_caselle[i];
    const DatiCampo& d = tabellaCampi()[i];
    const qsizetype inizio = t->hasSelectedText() ? t->selectionStart() : t->cursorPosition();
    const QString prima = t->text().left(inizio);
    const QString dopo = t->text().mid(inizio + t->selectedText().size());
    QString tenuto = filtraInserito(d.filtro, prima, testo, dopo, motivo);
    // The length limit holds for pasted text too: what fits of it is kept. A value that was
    // already longer, written by the program, may stay that long.
    if (d.lunghezzaMassima > 0) {
        const qsizetype tetto = std::max(
            {qsizetype(d.lunghezzaMassima), t->text().size(), m_etichette[i]->text().size()});
        tenuto.truncate(std::max<qsizetype>(0, tetto - prima.size() - dopo.size()));
    }
    return tenuto;
}

void FrmINF::inserisci(int i, const QString& testo) {
    QLineEdit* t = m_caselle[i];
    QString motivo;
    const QString tenuto = ammesso(i, testo, motivo);
    // Nothing to put in: the box stays exactly as it was, the selection too.
    if (!tenuto.isEmpty()) {
        nuovoPasso(t);
        t->insert(tenuto);
        nuovoPasso(t);
    }
    if (!motivo.isEmpty())
        rifiuta(motivo);
    else if (!tenuto.isEmpty())
        togliMotivo(i);
}

bool FrmINF::filtraImmissione(int i, QInputMethodEvent* evento) {
    // A character composed with a dead key or given by an input method arrives here, not as a
    // key press: the same rules.
    const QString arrivato = evento->commitString();
    if (arrivato.isEmpty())
        return false;
    QString motivo;
    const QString tenuto = ammesso(i, arrivato, motivo);
    if (tenuto != arrivato)
        evento->setCommitString(tenuto, evento->replacementStart(), evento->replacementLength());
    if (!motivo.isEmpty())
        rifiuta(motivo);
    return false;
}

void FrmINF::mostraMenu(int i, QContextMenuEvent* evento) {
    // Qt's own menu, whose "Incolla" pastes through the box's rules. The item is known by its
    // caption, Qt's own (translated) word before the shortcut.
    QLineEdit* t = m_caselle[i];
    QMenu* menu = t->createStandardContextMenu();
    const QString voce = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* a : menu->actions()) {
        if (a->text().section(u'\t', 0, 0) != voce)
            continue;
        disconnect(a, nullptr, t, nullptr);
        connect(a, &QAction::triggered, this, [this, i] { incolla(i, QClipboard::Clipboard); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(evento->globalPos());
}

void FrmINF::rifiuta(const QString& motivo) {
    suona();
    impostaStato(motivo);
    m_motivoInVista = true;
}

void FrmINF::togliMotivo(int i) {
    // Once the user types on, the field's hint comes back.
    if (!m_motivoInVista)
        return;
    m_motivoInVista = false;
    impostaStato(QString::fromUtf16(tabellaCampi()[i].suggerimento));
}

void FrmINF::suona() {
    if (m_beep)
        m_beep();
}

void FrmINF::chiudiCampoSenzaScrivere() {
    m_aperto = -1;
    // Hiding the box passes the focus on, and the focus leaving a box would write its text back.
    // Every box that shows is closed, also one opened while our window was not active.
    m_scartaUscita = true;
    for (QLineEdit* t : m_caselle)
        if (t && t->isVisible())
            t->hide();
    m_scartaUscita = false;
}

bool FrmINF::eventFilter(QObject* oggetto, QEvent* evento) {
    if (const int i = indiceCasella(oggetto); i >= 0) {
        switch (evento->type()) {
        case QEvent::FocusIn:
            entraCasella(i);
            break;
        case QEvent::FocusOut:
            if (!attivazioneAltrove(static_cast<QFocusEvent*>(evento)->reason()))
                esceCasella(i);
            break;
        case QEvent::KeyPress: {
            auto* tasto = static_cast<QKeyEvent*>(evento);
            // The navigation key is not consumed: the box goes on to see it, as it would have
            // without the move.
            tastoGiu(i, tasto);
            return filtraCarattere(i, tasto);
        }
        case QEvent::InputMethod:
            return filtraImmissione(i, static_cast<QInputMethodEvent*>(evento));
        case QEvent::ContextMenu:
            mostraMenu(i, static_cast<QContextMenuEvent*>(evento));
            return true;
        case QEvent::MouseButtonRelease:
            // The middle button pastes the X11 selection where the press put the caret.
            if (static_cast<QMouseEvent*>(evento)->button() == Qt::MiddleButton &&
                QGuiApplication::clipboard()->supportsSelection()) {
                m_caselle[i]->deselect();
                incolla(i, QClipboard::Selection);
                return true;
            }
            break;
        case QEvent::Drop: {
            // Dropped text goes in where it is dropped, through the rules, as a copy: a move
            // inside the box could leave an amount with its separator in another place.
            auto* rilascio = static_cast<QDropEvent*>(evento);
            if (!rilascio->mimeData()->hasText())
                return true;
            QLineEdit* t = m_caselle[i];
            t->deselect();
            t->setCursorPosition(t->cursorPositionAt(rilascio->position().toPoint()));
            inserisci(i, rilascio->mimeData()->text());
            rilascio->setDropAction(Qt::CopyAction);
            rilascio->accept();
            return true;
        }
        case QEvent::Show:
        case QEvent::Hide:
            mostraValore(m_etichette[i], evento->type() == QEvent::Hide);
            break;
        default:
            break;
        }
        return false;
    }
    if (evento->type() == QEvent::MouseButtonRelease) {
        const int i = indiceEtichetta(oggetto);
        auto* mouse = static_cast<QMouseEvent*>(evento);
        if (i >= 0 && mouse->button() == Qt::LeftButton &&
            m_etichette[i]->rect().contains(mouse->position().toPoint()))
            apriCampo(static_cast<Campo>(i));
    }
    return QWidget::eventFilter(oggetto, evento);
}

void FrmINF::mouseMoveEvent(QMouseEvent* evento) {
    if (!childAt(evento->position().toPoint()))
        impostaStato({});
    QWidget::mouseMoveEvent(evento);
}
