#pragma once

#include "print/stampante.h"
#include "slip/versamento.h"

#include <QRectF>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

// What a printed item shows. `nominativo` is the payer's surname and first name placed by
// stampaNominativo (one line or two); `nominativoUnaRiga` is both on one line whatever their
// length.
enum class Valore {
    conto,
    importo, // the figures of parteIntera and the two cents
    importoLettere,
    intestato1,
    intestato2,
    causale1,
    causale2,
    nominativo,
    nominativoUnaRiga,
    indirizzo,
    cap,
    localita,
};

// How an item is placed on the page.
enum class Regola {
    testo,             // stampaTesto
    testoSeNonVuoto,   // stampaTesto, only when the text is not empty
    caselle,           // stampaCaselle
    importo,           // stampaImporto
    nominativoTesto,   // stampaNominativo, lines by stampaTesto
    nominativoCaselle, // stampaNominativo, lines by stampaCaselle
};

enum class Parte { ricevuta, ricevuta2, bollettino };

// One row of a layout. Millimetres from the top-left corner of the printable area. For the
// amount, x is where the figures end and xc1, xc2 where the two cents stand; for the payer's
// name, y2 is the second line. `caselle` is how many boxes the slip has for a character-by-
// character item, `riga` how long the line of a whole-text item is: the printed page does not
// need them, the slip pictures are drawn from them.
struct Voce {
    int numero = 0;
    Parte parte = Parte::ricevuta;
    Valore valore = Valore::conto;
    bool rifilato = false; // read trimmed, or as shown
    Regola regola = Regola::testo;
    double x = 0;
    double y = 0;
    double passo = 0;
    double xc1 = 0;
    double xc2 = 0;
    double y2 = 0;
    double punti = 10;
    int caselle = 0;
    double riga = 0;
};

struct Linea {
    double x1, y1, x2, y2;
};

struct Impaginazione {
    QString nome;         // what the user calls it: "bollettino ad una ricevuta"
    int formatoCarta = 0; // PaperSize to set, 0 for the paper the printer is set to
    QString nomeFigura;   // data file name of the slip picture
    double larghezza = 0; // the page in landscape, in millimetres
    double altezza = 0;
    std::vector<Voce> voci;
    std::vector<Linea> lineePunteggiate; // drawn after the items, dotted
    // The frame of each part on the slip picture, in millimetres: every text of a part is
    // clipped to it, so a long line never runs into the next part or off the page.
    std::vector<std::pair<Parte, QRectF>> parti;

    QRectF areaParte(Parte p) const;
    QRectF areaBollettino() const; // all the parts together
};

const Impaginazione& impaginazioneUnaRicevuta();
const Impaginazione& impaginazioneDueRicevute();

// The paper a print of the layout goes on: its own when it sets one (A3 for two receipts),
// else the paper the printer is set to.
QPageSize cartaDellaStampa(const Impaginazione& imp, const QPageSize& cartaStampante);
// Whether the layout's page fits on that paper turned landscape; on a smaller one the part
// beyond the paper's edge does not print.
bool cartaBasta(const Impaginazione& imp, const QPageSize& carta);

// Texts as the prints read them (trimmed: senzaSpazi of storage/codifica.h).
QString parteIntera(const QString& importo);
QString centesimi(const QString& importoLettere);
// The characters of a text one by one (a surrogate pair stays whole).
QStringList caratteri(const QString& testo);

// The account-number check: the message to show when it fails.
Esito controllaConto(const QString& conto);

// The shared steps of both prints, on the page `s`.
Esito impostaPagina(Stampante& s, const QString& percorsoFigura, double larghezza, double altezza);
Esito stampaTesto(Stampante& s, const QString& testo, double x, double y);
// `centro` > 0 centres each character on its box, whose middle stands `centro` mm right of the
// character's x (centroCasella): a wide capital then stays inside its box's lines, a narrow
// one does not hug the left line. With 0 each character starts at its x.
Esito stampaCaselle(Stampante& s, const QString& testo, double x0, double passo, double y,
                    double centro = 0);
// Where the slip pictures draw the middle of each box, from the x the layout gives for its
// character: half a "0" on for the account number and the CAP, half of an average capital
// letter on for the rest, in the font in force. 0 on a page that does not measure.
double centroCasella(Stampante& s, bool cifre);
inline const QString ALFABETO_MAIUSCOLO = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
Esito stampaImporto(Stampante& s, const QString& parteIntera, const QString& centesimi, double xr,
                    double passo, double y, double xc1, double xc2);
// Surname and first name on one line when their trimmed lengths add up to less than 24, else
// on two lines; `rifilato` says whether the lines print them trimmed or as shown, `passo` 0
// prints each line whole.
Esito stampaNominativo(Stampante& s, const QString& cognome, const QString& nome, bool rifilato,
                       double x, double y, double y2, double passo, double centro = 0);

// How the page meets the paper. On the post office's pre-printed forms the data goes alone,
// without the slip picture and the dotted lines; the shift corrects where a printer puts the
// page, and moves everything drawn (picture, texts, clips, lines) by the same amount.
struct Modulo {
    bool prestampato = false;
    double spostaX = 0; // millimetres, to the right
    double spostaY = 0; // millimetres, downwards
};

// One whole print once the printer is chosen: the page settings, the account check (a failure
// opens no document), the page with its picture, the items in order, the dotted lines, the end
// of the document. Any failure after the document is opened aborts it. `rifiutato` is a
// document that was drawn whole but that the printer or its queue did not take.
struct [[nodiscard]] EsitoStampa {
    enum Tipo { stampato, contoRifiutato, errore, rifiutato, annullato } tipo = stampato;
    QString messaggio;
};
EsitoStampa stampaBollettino(Stampante& s, const Impaginazione& imp, const Versamento& v,
                             const Modulo& modulo = {});

inline const QString ELENCO_SOGGETTI_VUOTO =
    QStringLiteral("L'elenco di chi esegue è vuoto: non c'è nessun bollettino da stampare.");

// The payer's fields of one page of a batch.
struct Soggetto {
    QString cognome;
    QString nome;
    QString indirizzo;
    QString cap;
    QString localita;
};

// Called before each page with the pages done and the total; false stops the batch.
using Avanzamento = std::function<bool(int fatte, int totale)>;

// One document of one page per payer, in the given order: the slip `v` with each payer's fields
// in place of its own. The account is checked once, before the document is opened; the slip
// picture is read once and painted on every page. A failure or a stop at any page aborts the
// whole document, so the printer never receives part of a batch.
EsitoStampa stampaPerSoggetti(Stampante& s, const Impaginazione& imp, const Versamento& v,
                              const std::vector<Soggetto>& soggetti, const Modulo& modulo,
                              const Avanzamento& avanzamento = {});

// One document of one page per slip, in the given order, each page with its own values. Every
// page's account is checked before the document is opened (the first that fails is said); the
// slip picture is read once and painted on every page. A failure or a stop at any page aborts
// the whole document, so the printer never receives part of a batch.
EsitoStampa stampaPerVersamenti(Stampante& s, const Impaginazione& imp,
                                const std::vector<Versamento>& pagine, const Modulo& modulo,
                                const Avanzamento& avanzamento = {});
inline const QString NESSUN_BOLLETTINO = QStringLiteral("Non c'è nessun bollettino da stampare.");

// The calibration test page: the sample slip's data alone, as on a pre-printed form, shifted by
// the modulo's shift, with thin marks at the four corners where the first part of the form ends
// and the last begins, and a line saying the shift, to hold against a form in front of the
// light.
EsitoStampa stampaProvaCalibrazione(Stampante& s, const Impaginazione& imp, const Modulo& modulo);
Versamento bollettinoDiProva();
// Length of each arm of the corner marks, millimetres.
inline constexpr double BRACCIO_TACCA = 6;
// Where the test page's note stands, millimetres from the left and from the top of the sheet.
inline constexpr double POSIZIONE_NOTA = 10;
