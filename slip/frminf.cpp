#include "slip/frminf.h"

#include "resources/risorse.h"
#include "slip/campi.h"
#include "slip/modificacampi.h"
#include "ui/accessibile.h"
#include "ui/controlli.h"
#include "ui/stile.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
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

    m_modifica = new ModificaCampi(*this);
    costruisciCornice();
    costruisciBottoni();
    costruisciCampi();
    costruisciConsigli();
    impostaOrdineTab();
    m_annuncio = new Annuncio(this);
    // The strip keeps its name; what it says is read as its text.
    if (m_etcStato)
        accessibile::esponiTesto(m_etcStato);
}

FrmINF::~FrmINF() {
    // The editing goes first: a box losing the focus while the form is torn down must not write
    // into it.
    delete m_modifica;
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

    QLabel* titolo = nuovaEtichetta(Frame1, "Label14", rettangoloTwip(600, 240, 4335, 495),
                                    QStringLiteral("Bollettini di c/c postale"));
    colora(titolo, giallo);
    titolo->setFont(stile::carattere(12, true));

    QLabel* versione =
        nuovaEtichetta(Frame1, "Label2", rettangoloTwip(5880, 360, 1695, 255),
                       QStringLiteral("Versione %1").arg(QStringLiteral(TARVESSI_VERSIONE)));
    versione->setFont(stile::carattere(8.25, true));

    QLabel* striscione = nuovaEtichetta(Frame1, "Label6", rettangoloTwip(120, 840, 9135, 615),
                                        QStringLiteral("Tarvessi"));
    colora(striscione, verde);
    striscione->setFont(stile::carattereTitolo(20.25));

    auto* bollettino = new ImmagineAFuoco(Frame1);
    bollettino->allaPressione = [this] { m_modifica->apriUltimo(); };
    Picture2 = preparaEtichetta(bollettino, "Picture2", rettangoloTwip(120, 1560, 7935, 5535));
    Picture2->setPixmap(immagineBollettino());
    Picture2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture2->setFocusPolicy(Qt::StrongFocus);
    descrivi(Picture2, QStringLiteral("Bollettino"),
             QStringLiteral("L'immagine del bollettino, con i valori da compilare. Invio o Spazio "
                            "apre il campo aperto per ultimo, all'inizio il numero di conto."));
}

// The buttons, the archive lists and the postal-code finder. The buttons say what the user asks
// for; app/ connects each request to the feature that answers it, as it connects the menu.
void FrmINF::costruisciBottoni() {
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
    connect(Command2, &QPushButton::clicked, this, &FrmINF::caricaRichiesto);
    for (auto [b, a] :
         {std::pair{Command4, Archivio::esecutori}, std::pair{Command5, Archivio::intestati},
          std::pair{Command6, Archivio::causali}})
        connect(b, &QPushButton::clicked, this, [this, a] { emit salvaRichiesto(a); });
    connect(Command3, &QPushButton::clicked, this, [this] { emit stampaRichiesta(Ricevute::una); });
    connect(Command1, &QPushButton::clicked, this, [this] { emit stampaRichiesta(Ricevute::due); });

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
    QLabel* sopra1 = nuovaEtichetta(Frame1, "Label20", rettangoloTwip(3480, 7200, 1575, 255),
                                    QStringLiteral("Elenco di chi esegue"));
    lstElenco = lista("lstElenco", rettangoloTwip(3480, 7440, 2895, 1620));
    QLabel* sopra2 = nuovaEtichetta(Frame1, "Label21", rettangoloTwip(6720, 7200, 2055, 255),
                                    QStringLiteral("Elenco intestati"));
    lstElenco2 = lista("lstElenco2", rettangoloTwip(6720, 7440, 2415, 840));
    QLabel* sopra3 = nuovaEtichetta(Frame1, "Label22", rettangoloTwip(6720, 8280, 1575, 255),
                                    QStringLiteral("Elenco causali"));
    lstElenco3 = lista("lstElenco3", rettangoloTwip(6720, 8520, 2415, 450));
    for (auto [didascalia, elenco] : {std::pair{sopra1, lstElenco}, std::pair{sopra2, lstElenco2},
                                      std::pair{sopra3, lstElenco3}}) {
        didascalia->setBuddy(elenco);
        descrivi(elenco, didascalia->text(),
                 QStringLiteral("Un clic su una voce la riporta nel bollettino."));
    }

    auto* cap = new QGroupBox(QStringLiteral("Calcolo CAP"), Frame1);
    cap->setObjectName(QStringLiteral("Frame2"));
    cap->setGeometry(rettangoloTwip(120, 7440, 3255, 1575));
    cap->setFont(stile::carattere(8.25, true));
    sfondoLilla(cap);
    // The frame's bold caption font must not pass on to what it holds.
    QLabel* provincia = nuovaEtichetta(cap, "Label5", rettangoloTwip(120, 360, 735, 255),
                                       QStringLiteral("Provincia"));
    provincia->setFont(stile::carattere());
    Combo2 = new QComboBox(cap);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setGeometry(rettangoloTwip(840, 360, 735, 315));
    Combo2->setFont(stile::carattere());
    QLabel* comune =
        nuovaEtichetta(cap, "Label8", rettangoloTwip(120, 720, 615, 255), QStringLiteral("Comune"));
    comune->setFont(stile::carattere());
    Combo3 = new QComboBox(cap);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo3->setGeometry(rettangoloTwip(120, 960, 2895, 315));
    Combo3->setFont(stile::carattere());
    // Both lists sit in the frame "Calcolo CAP": without names of their own a screen reader
    // would announce both by the frame's title.
    provincia->setBuddy(Combo2);
    comune->setBuddy(Combo3);
    descrivi(Combo2, provincia->text());
    descrivi(Combo3, comune->text());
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
        // applies to what the user types or pastes (ModificaCampi).
        t->hide();
        m_caselle[i] = t;
    }
    for (int i = 0; i < NUM_CAMPI; ++i)
        m_modifica->segui(m_etichette[i], m_caselle[i]);

    // The account number is open when the form first shows.
    m_caselle[0]->show();
}

void FrmINF::costruisciConsigli() {
    QLabel* intestazione = nuovaEtichetta(this, "Label12", rettangoloTwip(10440, 0, 3255, 255),
                                          QStringLiteral("Come si usa Tarvessi"));
    intestazione->setFont(stile::carattere(9.75, true));
    intestazione->setAlignment(Qt::AlignCenter);

    auto* pannello = new QFrame(this);
    pannello->setObjectName(QStringLiteral("Frame3"));
    pannello->setGeometry(rettangoloTwip(9600, 240, 5175, 9255));
    pannello->setFrameStyle(QFrame::Box | QFrame::Sunken);
    sfondoLilla(pannello);

    struct Consiglio {
        const char16_t* titolo;
        const char16_t* testo;
    };
    static const Consiglio consigli[] = {
        {u"Tutto da tastiera",
         u"Si scrive il numero di conto e si preme Invio: si passa all'importo, poi "
         u"all'intestatario, alla causale e ai dati di chi esegue, nell'ordine del "
         u"bollettino. La freccia in su torna al campo precedente. L'importo in lettere si "
         u"scrive da solo. Un clic su un valore lo apre per correggerlo."},
        {u"Calcolo CAP",
         u"In basso, nel riquadro \"Calcolo CAP\", si sceglie la provincia e poi il comune: "
         u"CAP e località di chi esegue vengono scritti sul bollettino. Per gli stati "
         u"esteri la sigla della provincia è EE."},
        {u"Elenchi",
         u"\"Salva soggetto che esegue\", \"Salva intestatario\" e \"Salva causale\" "
         u"conservano i dati negli elenchi qui sotto: un clic su una voce riempie di nuovo "
         u"i campi. Le voci si cancellano dal menu Modifica."},
        {u"Bollettini su file",
         u"Dal menu File si può salvare il bollettino con un nome e ricaricarlo quando "
         u"serve; \"Nuovo bollettino\" svuota tutti i campi. \"Carica dati creati da altri "
         u"programmi\" legge un bollettino preparato da un altro programma."},
        {u"Stampa",
         u"\"Imposta stampante\" sceglie la stampante, che resta la predefinita anche le "
         u"volte successive. Il bollettino ad una ricevuta esce su un foglio A4 orizzontale, "
         u"quello a due ricevute su un A3 orizzontale; prima di stampare il programma "
         u"controlla il numero di conto."},
    };

    auto* colonna = new QVBoxLayout(pannello);
    colonna->setContentsMargins(8, 8, 8, 8);
    colonna->setSpacing(4);
    int n = 0;
    for (const Consiglio& c : consigli) {
        ++n;
        auto* titolo = new QLabel(QString::fromUtf16(c.titolo), pannello);
        titolo->setObjectName(QStringLiteral("lblTitolo%1").arg(n));
        titolo->setTextFormat(Qt::PlainText);
        colora(titolo, gialloPallido);
        titolo->setFont(stile::carattere(13.5, true));
        auto* testo = new QLabel(QString::fromUtf16(c.testo), pannello);
        testo->setObjectName(QStringLiteral("lblTesto%1").arg(n));
        testo->setTextFormat(Qt::PlainText);
        testo->setWordWrap(true);
        colonna->addWidget(titolo);
        colonna->addWidget(testo);
        colonna->addSpacing(6);
    }
    colonna->addStretch(1);
    auto* chiusura =
        new QLabel(QStringLiteral("Tarvessi non usa la rete: i dati restano su questo "
                                  "computer, nella cartella dei dati."),
                   pannello);
    chiusura->setObjectName(QStringLiteral("lblChiusura"));
    chiusura->setTextFormat(Qt::PlainText);
    chiusura->setWordWrap(true);
    chiusura->setAlignment(Qt::AlignCenter);
    chiusura->setFont(stile::carattere(8.25, true));
    colonna->addWidget(chiusura);
}

void FrmINF::impostaOrdineTab() {
    using enum Campo;
    QWidget* const ordine[] = {casella(conto),
                               casella(importo),
                               casella(intestato1),
                               casella(intestato2),
                               casella(causale1),
                               casella(causale2),
                               casella(cognome),
                               casella(nome),
                               casella(indirizzo),
                               casella(cap),
                               casella(localita),
                               Picture1,
                               Picture2,
                               Command3,
                               Combo3,
                               Combo2,
                               Command1,
                               Command2,
                               Command4,
                               Command5,
                               Command6,
                               lstElenco,
                               lstElenco2,
                               lstElenco3};
    for (std::size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);
}

void FrmINF::carica(const PassiCaricamento& passi) {
    m_modifica->mettiTastiInTesta();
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
    m_modifica->apriSubito(Campo::conto);
}

void FrmINF::apriCampo(Campo c) {
    m_modifica->apri(c);
}

void FrmINF::confermaCampoAperto() {
    m_modifica->confermaCampoAperto();
}

QString FrmINF::campoInSospeso() const {
    return m_modifica->inSospeso();
}

void FrmINF::chiudiCampoSenzaScrivere() {
    m_modifica->chiudiSenzaScrivere();
}

void FrmINF::impostaBeep(std::function<void()> beep) {
    m_modifica->impostaBeep(std::move(beep));
}

QListView* FrmINF::elenco(Archivio a) const {
    switch (a) {
    case Archivio::esecutori:
        return lstElenco;
    case Archivio::intestati:
        return lstElenco2;
    case Archivio::causali:
        return lstElenco3;
    }
    return nullptr;
}

void FrmINF::vaiAllaStampa() {
    Command3->setFocus(Qt::OtherFocusReason);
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
    const int aperto = m_modifica->aperto();
    const bool delCampoAperto =
        aperto >= 0 && testo == QString::fromUtf16(tabellaCampi()[aperto].suggerimento);
    if (!testo.isEmpty() && !delCampoAperto)
        m_annuncio->annuncia(testo);
}

void FrmINF::mouseMoveEvent(QMouseEvent* evento) {
    if (!childAt(evento->position().toPoint()))
        impostaStato({});
    QWidget::mouseMoveEvent(evento);
}
