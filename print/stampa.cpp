/*
 * Draws payment slips from tables: a layout lists items, each with a value, a position and a rule,
 * and stampaVoce turns an item into text or boxed characters. The print functions set the sheet,
 * check the account number where the data comes from outside, open the document, draw the pages
 * through paginaBollettino and close it with EndDoc. Once opening has been tried, a failure goes
 * through Abort before it is returned. Drawing goes through a StampantePostata-style wrapper built
 * from the form's shift, so the tables hold unshifted millimetres. Font size, clip and line style
 * are state kept by the printer from one call to the next, so the order of the drawing steps
 * matters.
 */
#include "print/stampa.h"

#include "print/stampantespostata.h"
#include "slip/importo.h"
#include "storage/codifica.h"
#include "storage/percorsi.h"

#include <QLocale>
#include <algorithm>
#include <optional>

namespace {
constexpr bool RIF = true;  // read trimmed
constexpr bool MOS = false; // read as shown

// Row builders, so that each table below reads like the printed layout it describes.
Voce testo(int n, Parte p, Valore v, bool rif, double x, double y, double pt, double riga,
           Regola r = Regola::testo) {
    Voce voce;
    voce.numero = n;
    voce.parte = p;
    voce.valore = v;
    voce.rifilato = rif;
    voce.regola = r;
    voce.x = x;
    voce.y = y;
    voce.punti = pt;
    voce.riga = riga;
    return voce;
}

// The amount in words. Its rule skips the item when the text is empty, where a plain text item
// would still send an empty string to the printer.
Voce lettere(int n, Parte p, double x, double y, double riga) {
    return testo(n, p, Valore::importoLettere, RIF, x, y, 10, riga, Regola::testoSeNonVuoto);
}

// One character to a box: `x` is the left edge of the first box and `passo` the distance to the
// next, so with x 28 and step 4 the third character belongs at 36. The line width stays 0 because
// boxes have no use for it.
Voce caselle(int n, Parte p, Valore v, double x, double y, double passo, double pt, int num) {
    Voce voce = testo(n, p, v, RIF, x, y, pt, 0, Regola::caselle);
    voce.passo = passo;
    voce.caselle = num;
    return voce;
}

// The amount in figures. `xr` is the box of the units, from which the whole part grows leftwards;
// `xc1` and `xc2` are the two cents boxes, placed apart because they don't follow the step. With
// xr 115 and step 4.5 the eighth digit from the right stands at 83.5.
Voce cifre(int n, Parte p, double xr, double xc1, double xc2, double y, double passo) {
    Voce voce = caselle(n, p, Valore::importo, xr, y, passo, 10, 8);
    voce.regola = Regola::importo;
    voce.xc1 = xc1;
    voce.xc2 = xc2;
    return voce;
}

// Surname and name as running text. `y2` is the second line, used when the two together are too
// long for one; stampaNominativo decides.
Voce nominativoTesto(int n, Parte p, bool rif, double x, double y, double y2, double pt,
                     double riga) {
    Voce voce = testo(n, p, Valore::nominativo, rif, x, y, pt, riga, Regola::nominativoTesto);
    voce.y2 = y2;
    return voce;
}

// The boxed form of the same item: built as plain boxes, then given the name rule, so that `passo`
// reaches stampaNominativo and selects boxes there.
Voce nominativoCaselle(int n, Parte p, double x, double y, double y2, double passo, double pt,
                       int num) {
    Voce voce = caselle(n, p, Valore::nominativo, x, y, passo, pt, num);
    voce.regola = Regola::nominativoCaselle;
    voce.y2 = y2;
    return voce;
}

Impaginazione costruisciUnaRicevuta() {
    using enum Valore;
    const Parte R = Parte::ricevuta;
    const Parte B = Parte::bollettino;
    Impaginazione imp;
    imp.nome = QStringLiteral("bollettino ad una ricevuta");
    imp.formatoCarta = 0; // the paper the printer is set to
    imp.nomeFigura = NOME_BOLLETTINO1;
    imp.larghezza = 297;
    imp.altezza = 210;
    // The items are drawn in this order, and the clip follows the part of the current item.
    // Keeping the items of a part together sets each clip once a page.
    imp.voci = {
        // No. part value read x y (step) size
        caselle(1, R, conto, 28, 63, 4, 10, 12),
        cifre(2, R, 115, 120, 124, 63, 4.5),
        lettere(3, R, 28, 69, 102),
        testo(4, R, intestato1, RIF, 10, 78, 10, 120),
        testo(5, R, intestato2, MOS, 10, 84, 10, 120),
        testo(6, R, causale1, MOS, 10, 95, 10, 120),
        testo(7, R, causale2, MOS, 10, 101, 10, 120),
        nominativoTesto(8, R, MOS, 10, 110, 115, 10, 120),
        testo(9, R, indirizzo, RIF, 20, 121, 10, 110),
        testo(10, R, cap, RIF, 10, 126, 10, 11),
        testo(11, R, localita, RIF, 23, 126, 10, 107),
        caselle(12, B, conto, 163, 63, 4, 10, 12),
        cifre(13, B, 280, 285, 290, 63, 4.5),
        lettere(14, B, 172, 69, 120),
        caselle(15, B, intestato1, 140, 78, 4.5, 10, 34),
        caselle(16, B, intestato2, 140, 84, 4.5, 10, 34),
        testo(17, B, causale1, MOS, 152, 91, 8, 140),
        testo(18, B, causale2, MOS, 152, 95, 8, 140),
        nominativoCaselle(19, B, 184, 102, 108, 4.5, 10, 24),
        caselle(20, B, indirizzo, 184, 117, 4.5, 10, 24),
        caselle(21, B, cap, 184, 125, 4.5, 10, 5),
        caselle(22, B, localita, 211, 125, 4.5, 10, 18),
    };
    // Cut lines across the full width, above and below the slip. They are drawn along with the
    // picture, so a pre-printed form doesn't get them.
    imp.lineePunteggiate = {{0, 54, 297, 54}, {0, 155, 297, 155}};
    // The order counts: the calibration print takes the right edge of the first part (4 + 130 =
    // 134) and the left edge of the last (136) for its marks.
    imp.parti = {{R, QRectF(4, 56, 130, 97)}, {B, QRectF(136, 56, 159, 97)}};
    return imp;
}

Impaginazione costruisciDueRicevute() {
    using enum Valore;
    const Parte R1 = Parte::ricevuta;
    const Parte R2 = Parte::ricevuta2;
    const Parte B = Parte::bollettino;
    Impaginazione imp;
    imp.nome = QStringLiteral("bollettino a due ricevute");
    imp.formatoCarta = Stampante::CARTA_A3;
    imp.nomeFigura = NOME_BOLLETTINO3;
    imp.larghezza = 420;
    imp.altezza = 297;
    imp.voci = {
        // No. part value read x y (step) size
        caselle(1, R1, conto, 71, 107, 3.8, 10, 12),
        cifre(2, R1, 99, 104, 108, 116, 4),
        lettere(3, R1, 65, 122, 65),
        testo(4, R1, intestato1, RIF, 65, 127, 10, 65),
        testo(5, R1, intestato2, MOS, 65, 132, 10, 65),
        testo(6, R1, causale1, MOS, 55, 141, 10, 75),
        testo(7, R1, causale2, MOS, 55, 147, 10, 75),
        testo(8, R1, nominativoUnaRiga, MOS, 65, 181, 8, 65),
        testo(9, R1, indirizzo, RIF, 65, 187, 8, 65),
        testo(10, R1, cap, RIF, 60, 193, 8, 9),
        testo(11, R1, localita, RIF, 87, 193, 8, 43),
        caselle(12, R2, conto, 153, 107, 3.8, 10, 12),
        cifre(13, R2, 181, 186, 190, 116, 4),
        lettere(14, R2, 147, 122, 65),
        testo(15, R2, intestato1, RIF, 147, 127, 10, 65),
        testo(16, R2, intestato2, MOS, 147, 132, 10, 65),
        testo(17, R2, causale1, MOS, 137, 141, 10, 75),
        testo(18, R2, causale2, MOS, 137, 147, 10, 75),
        testo(19, R2, nominativoUnaRiga, MOS, 147, 181, 8, 65),
        testo(20, R2, indirizzo, RIF, 147, 187, 8, 65),
        testo(21, R2, cap, RIF, 142, 193, 8, 9),
        testo(22, R2, localita, RIF, 169, 193, 8, 43),
        caselle(23, B, conto, 242, 107, 3.8, 10, 12),
        cifre(24, B, 352, 357, 362, 107, 3.8),
        lettere(25, B, 265, 112, 145),
        caselle(26, B, intestato1, 220, 122, 4.2, 10, 34),
        caselle(27, B, intestato2, 220, 127, 4.2, 10, 34),
        testo(28, B, causale1, MOS, 230, 135, 10, 180),
        testo(29, B, causale2, MOS, 230, 140, 10, 180),
        nominativoCaselle(30, B, 265, 150, 155, 4.3, 8, 24),
        caselle(31, B, indirizzo, 265, 164, 4.3, 8, 24),
        caselle(32, B, cap, 265, 172, 4.3, 8, 5),
        caselle(33, B, localita, 292, 172, 4.3, 8, 24),
    };
    // Listed from left to right, as the calibration print needs: its marks stand at 134, where the
    // first part ends, and at 216, where the last begins.
    imp.parti = {{R1, QRectF(48, 96, 86, 106)},
                 {R2, QRectF(134, 96, 82, 106)},
                 {B, QRectF(216, 96, 198, 106)}};
    return imp;
}

// The slip field that holds a value. The two name values draw on both surname and name, so they
// have no single field here; stampaVoce handles them before it would call this, and the surname at
// the end is just a fallback.
Campo campoDi(Valore v) {
    switch (v) {
    case Valore::conto:
        return Campo::conto;
    case Valore::importo:
        return Campo::importo;
    case Valore::importoLettere:
        return Campo::importoLettere;
    case Valore::intestato1:
        return Campo::intestato1;
    case Valore::intestato2:
        return Campo::intestato2;
    case Valore::causale1:
        return Campo::causale1;
    case Valore::causale2:
        return Campo::causale2;
    case Valore::indirizzo:
        return Campo::indirizzo;
    case Valore::cap:
        return Campo::cap;
    case Valore::localita:
        return Campo::localita;
    case Valore::nominativo:
    case Valore::nominativoUnaRiga:
        break;
    }
    return Campo::cognome;
}

Esito stampaVoce(Stampante& s, const Voce& voce, const Versamento& v) {
    // Trimming is a choice of the item, not of the field: the same field can be trimmed in one
    // item and printed with its spaces in another.
    auto leggi = [&](Campo c) { return voce.rifilato ? senzaSpazi(v[c]) : v[c]; };
    switch (voce.regola) {
    case Regola::testo:
        if (voce.valore == Valore::nominativoUnaRiga)
            return stampaTesto(s, leggi(Campo::cognome) + u' ' + leggi(Campo::nome), voce.x,
                               voce.y);
        return stampaTesto(s, leggi(campoDi(voce.valore)), voce.x, voce.y);
    case Regola::testoSeNonVuoto: {
        const QString t = leggi(campoDi(voce.valore));
        return t.isEmpty() ? Esito::riuscito() : stampaTesto(s, t, voce.x, voce.y);
    }
    case Regola::caselle: {
        // Account number and postal code are centred by the width of a digit, other boxed texts by
        // that of an average capital. The centre is measured at each item because it depends on
        // the font size in force.
        const bool cifre = voce.valore == Valore::conto || voce.valore == Valore::cap;
        return stampaCaselle(s, leggi(campoDi(voce.valore)), voce.x, voce.passo, voce.y,
                             centroCasella(s, cifre));
    }
    case Regola::importo:
        // The cents come from the end of the amount in words, not from the amount in figures, so
        // both fields must describe the same sum. The trimming flag plays no part here, since both
        // helpers trim for themselves.
        return stampaImporto(s, parteIntera(v[Campo::importo]), centesimi(v[Campo::importoLettere]),
                             voce.x, voce.passo, voce.y, voce.xc1, voce.xc2);
    case Regola::nominativoTesto:
    case Regola::nominativoCaselle:
        // The names go in untrimmed: stampaNominativo needs the trimmed lengths to choose between
        // one line and two, and the original texts for items read as shown. A step of 0 asks for
        // running text.
        return stampaNominativo(s, v[Campo::cognome], v[Campo::nome], voce.rifilato, voce.x, voce.y,
                                voce.y2, voce.regola == Regola::nominativoCaselle ? voce.passo : 0,
                                centroCasella(s, false));
    }
    return Esito::riuscito();
}

// The items of one page in order, each part's texts clipped to the part's frame.
Esito stampaVoci(Stampante& s, const Impaginazione& imp, const Versamento& v) {
    double punti = 10; // as impostaPagina leaves it
    // Empty at the start, so the first item of a page sets its clip whatever part it belongs to.
    std::optional<Parte> parte;
    for (const Voce& voce : imp.voci) {
        if (voce.punti != punti) {
            punti = voce.punti;
            s.FontSize(punti);
        }
        if (parte != voce.parte) {
            parte = voce.parte;
            const QRectF r = imp.areaParte(voce.parte);
            s.ClipRect(r.x(), r.y(), r.width(), r.height());
        }
        if (Esito e = stampaVoce(s, voce, v); !e)
            return e;
    }
    // Without this the last part's clip would still hold for the cut lines, the calibration marks
    // and the next page. An error above returns with the clip in place, which is harmless to the
    // output since the callers then abort the document.
    s.NoClip();
    return Esito::riuscito();
}

Esito stampaLineePunteggiate(Stampante& s, const Impaginazione& imp) {
    if (imp.lineePunteggiate.empty())
        return Esito::riuscito();
    s.DrawStyle(Stampante::TRATTO_PUNTEGGIATO);
    for (const Linea& l : imp.lineePunteggiate)
        if (Esito e = s.Line(l.x1, l.y1, l.x2, l.y2); !e)
            return e;
    // Back to solid, so that the dotted style doesn't reach what is drawn later on this printer.
    s.DrawStyle(Stampante::TRATTO_CONTINUO);
    return Esito::riuscito();
}

// The start of impostaPagina: the font, the empty text that opens the document, millimetres.
Esito apriDocumento(Stampante& s) {
    s.FontName(QStringLiteral("Times New Roman"));
    s.FontSize(8);
    // A printer that cannot start a document fails here, before any picture is read or page drawn.
    if (Esito e = s.PrintText(QString()); !e)
        return e;
    s.ScaleMode(Stampante::SCALA_MILLIMETRI);
    s.FontUnderline(false);
    s.FontItalic(false);
    s.FontBold(false);
    return Esito::riuscito();
}

// One slip page on an open document: the picture (none on a pre-printed form), the items, the
// dotted lines that go with the picture.
Esito paginaBollettino(Stampante& s, const Impaginazione& imp, const Versamento& v,
                       const QImage* figura) {
    // The picture goes first because it covers the whole page; painted later, it would lie over
    // the texts.
    if (figura)
        if (Esito e = s.PaintPicture(*figura, 0, 0, imp.larghezza, imp.altezza); !e)
            return e;
    // Needed on each page, not just the first: the two-receipt layout ends at size 8, while
    // stampaVoci assumes 10 and sends a size to the printer just when an item differs from the one
    // it remembers.
    s.FontSize(10);
    if (Esito e = stampaVoci(s, imp, v); !e)
        return e;
    return figura ? stampaLineePunteggiate(s, imp) : Esito::riuscito();
}

// Sets the paper, if the layout has one of its own, and landscape. The print functions call it
// before opening the document, and also on the paths that stop early, so a refused print leaves
// the printer with the same sheet settings as one that goes ahead.
void impostaFoglio(Stampante& s, const Impaginazione& imp) {
    if (imp.formatoCarta != 0)
        s.PaperSize(imp.formatoCarta);
    s.Orientation(Stampante::ORIZZONTALE);
}

// Ends a document that failed while being opened or drawn. `e` must be a failure, as its reason
// becomes the message of the result.
EsitoStampa annulla(Stampante& s, const Esito& e) {
    s.Abort();
    return {EsitoStampa::errore, e.motivo};
}

// A document drawn whole that the printer or its queue did not take.
EsitoStampa rifiutato(Stampante& s, const Esito& e) {
    s.Abort();
    return {EsitoStampa::rifiutato, e.motivo};
}

// A length for the user, with one decimal and the Italian comma: 1.5 gives "1,5 mm".
QString millimetri(double mm) {
    return QLocale(QLocale::Italian).toString(mm, 'f', 1) + QStringLiteral(" mm");
}
} // namespace

// Built at the first call and shared from then on; the reference stays valid until the program
// ends, so callers can keep it.
const Impaginazione& impaginazioneUnaRicevuta() {
    static const Impaginazione imp = costruisciUnaRicevuta();
    return imp;
}

const Impaginazione& impaginazioneDueRicevute() {
    static const Impaginazione imp = costruisciDueRicevute();
    return imp;
}

// The paper a print will really use: the layout's own where its code stands for one, otherwise the
// printer's. It has to agree with impostaFoglio, which leaves the printer's paper alone when the
// code is 0.
QPageSize cartaDellaStampa(const Impaginazione& imp, const QPageSize& cartaStampante) {
    if (const auto propria = cartaDaCodice(imp.formatoCarta))
        return QPageSize(*propria);
    return cartaStampante;
}

bool cartaBasta(const Impaginazione& imp, const QPageSize& carta) {
    const QSizeF mm = carta.size(QPageSize::Millimeter);
    constexpr double tolleranza = 0.05; // paper sizes given in inches, rounded
    // Long side against long side and short against short, so a portrait sheet passes for a
    // landscape layout. For 297 x 210, A4 is enough, while Letter (215.9 x 279.4) fails on the
    // long side: 279.45 is less than 297.
    return std::max(mm.width(), mm.height()) + tolleranza >= imp.larghezza &&
           std::min(mm.width(), mm.height()) + tolleranza >= imp.altezza;
}

// The digits before the first comma or dot: "1250,00" and "1250.00" both give "1250", and ",50"
// gives an empty text. Since a dot ends the number too, amounts must come without thousands
// separators.
QString parteIntera(const QString& importo) {
    const QString t = senzaSpazi(importo);
    qsizetype fine = 0;
    while (fine < t.size() && t[fine] != u'.' && t[fine] != u',')
        ++fine;
    return t.left(fine);
}

// The last two characters of the trimmed words, so a text ending in "50" gives "50". A shorter
// text is returned whole, and an empty one stays empty.
QString centesimi(const QString& importoLettere) {
    return senzaSpazi(importoLettere).right(2);
}

// Splits a text into the pieces that go one to a box. A surrogate pair counts as one piece, since
// half of it cannot be printed; a lone surrogate stands by itself. Combining marks are not joined
// to their letter.
QStringList caratteri(const QString& testo) {
    QStringList uno;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const qsizetype n =
            (testo[i].isHighSurrogate() && i + 1 < testo.size() && testo[i + 1].isLowSurrogate())
                ? 2
                : 1;
        uno << testo.mid(i, n);
        i += n - 1;
    }
    return uno;
}

// Accepts up to 12 ASCII digits after trimming. An empty number passes, which allows a slip with
// blank boxes; a space between digits does not. Length is tested first, so a long number with
// letters in it gets the message about length.
Esito controllaConto(const QString& conto) {
    const QString t = senzaSpazi(conto);
    if (t.size() > 12)
        return Esito::errore(QStringLiteral("IL numero di conto corrente sembra troppo lungo."));
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return Esito::errore(
                QStringLiteral("Il numero di conto corrente deve contenere solo numeri."));
    return Esito::riuscito();
}

// Opens the document and paints the picture, leaving the font at size 10. On failure it returns
// without aborting, so ending the document is up to the caller.
Esito impostaPagina(Stampante& s, const QString& percorsoFigura, double larghezza, double altezza) {
    if (Esito e = apriDocumento(s); !e)
        return e;
    QImage figura;
    if (Esito e = s.LoadPictureFile(percorsoFigura, figura); !e)
        return e;
    if (Esito e = s.PaintPicture(figura, 0, 0, larghezza, altezza); !e)
        return e;
    s.FontSize(10);
    return Esito::riuscito();
}

Esito stampaTesto(Stampante& s, const QString& testo, double x, double y) {
    s.CurrentX(x);
    s.CurrentY(y);
    return s.PrintText(testo);
}

Esito stampaCaselle(Stampante& s, const QString& testo, double x0, double passo, double y,
                    double centro) {
    double x = x0;
    for (const QString& c : caratteri(testo)) {
        // A piece of width w starts at x + centro - w / 2, which puts its middle at `centro` from
        // the box's left edge. With centro 1.5 and a width of 2 it moves right by 0.5; a wider
        // piece than the box centre allows moves left. A centre of 0 keeps the left edge.
        const double dx = centro > 0 ? centro - s.TextWidth(c) / 2 : 0;
        if (Esito e = stampaTesto(s, c, x + dx, y); !e)
            return e;
        // The step doesn't depend on the width of the piece, and a space takes a box like any
        // other character, so words stay aligned with the form.
        x += passo;
    }
    return Esito::riuscito();
}

// Half the width of a "0", or half the average width of the capitals, measured in the current
// font: set the font size before calling it.
double centroCasella(Stampante& s, bool cifre) {
    return cifre ? s.TextWidth(QStringLiteral("0")) / 2
                 : s.TextWidth(ALFABETO_MAIUSCOLO) / ALFABETO_MAIUSCOLO.size() / 2;
}

Esito stampaImporto(Stampante& s, const QString& parteIntera, const QString& centesimi, double xr,
                    double passo, double y, double xc1, double xc2) {
    const QStringList cifre = caratteri(parteIntera);
    double x = xr;
    // From the last digit backwards, so the units land in their box whatever the length. "1250"
    // with xr 115 and step 4.5 puts 0 at 115, 5 at 110.5, 2 at 106 and 1 at 101.5.
    for (auto c = cifre.crbegin(); c != cifre.crend(); ++c) {
        if (Esito e = stampaTesto(s, *c, x, y); !e)
            return e;
        x -= passo;
    }
    // With no whole part the cents are left out too, so an empty amount leaves all its boxes blank
    // for filling in by hand.
    if (cifre.isEmpty())
        return Esito::riuscito();
    // A cents text shorter than two characters (an amount in words left empty) prints what
    // there is, and nothing in the missing box.
    if (Esito e = stampaTesto(s, centesimi.mid(0, 1), xc1, y); !e)
        return e;
    return stampaTesto(s, centesimi.mid(1, 1), xc2, y);
}

Esito stampaNominativo(Stampante& s, const QString& cognome, const QString& nome, bool rifilato,
                       double x, double y, double y2, double passo, double centro) {
    const QString c = senzaSpazi(cognome);
    const QString n = senzaSpazi(nome);
    const QString riga1 = rifilato ? c : cognome;
    const QString riga2 = rifilato ? n : nome;
    auto stampa = [&](const QString& t, double yy) {
        return passo > 0 ? stampaCaselle(s, t, x, passo, yy, centro) : stampaTesto(s, t, x, yy);
    };
    // Below 24 characters the names and the space between them take at most 24 boxes, the length
    // of a row. "ROSSI" and "MARIO" count 10 and share a line; 12 and 12 make 24, would need 25
    // boxes, and go on two. The trimmed lengths decide even when the texts are printed untrimmed.
    if (caratteri(c).size() + caratteri(n).size() < 24)
        return stampa(riga1 + u' ' + riga2, y);
    if (Esito e = stampa(riga1, y); !e)
        return e;
    return stampa(riga2, y2);
}

// The frame of a part, used as its clip. A part the layout doesn't list gets the whole page, so
// its items are not cut.
QRectF Impaginazione::areaParte(Parte p) const {
    for (const auto& [parte, area] : parti)
        if (parte == p)
            return area;
    return QRectF(0, 0, larghezza, altezza);
}

// The smallest rectangle around all the parts; a null one if there are none. For one receipt the
// frames 4 to 134 and 136 to 295 give a single area from 4 to 295.
QRectF Impaginazione::areaBollettino() const {
    QRectF tutto;
    for (const auto& parte : parti)
        tutto = tutto.isNull() ? parte.second : tutto.united(parte.second);
    return tutto;
}

EsitoStampa stampaBollettino(Stampante& s, const Impaginazione& imp, const Versamento& v,
                             const Modulo& modulo) {
    impostaFoglio(s, imp);
    // Checked before the document is opened, so a refused number leaves nothing to abort.
    if (Esito e = controllaConto(v[Campo::conto]); !e)
        return {EsitoStampa::contoRifiutato, e.motivo};
    // From here on everything goes through `p`, which applies the form's shift; drawing on `s`
    // directly would miss it.
    StampanteSpostata p(s, modulo.spostaX, modulo.spostaY);
    if (Esito e = apriDocumento(p); !e)
        return annulla(p, e);
    QImage figura;
    if (!modulo.prestampato)
        if (Esito e = p.LoadPictureFile(percorsoFile(imp.nomeFigura), figura); !e)
            return annulla(p, e);
    if (Esito e = paginaBollettino(p, imp, v, modulo.prestampato ? nullptr : &figura); !e)
        return annulla(p, e);
    // A failure at this point is told apart from a drawing error: the page was complete, and it is
    // the printer or queue that turned it down.
    if (Esito e = p.EndDoc(); !e)
        return rifiutato(p, e);
    return {};
}

EsitoStampa stampaPerSoggetti(Stampante& s, const Impaginazione& imp, const Versamento& v,
                              const std::vector<Soggetto>& soggetti, const Modulo& modulo,
                              const Avanzamento& avanzamento) {
    if (Esito e = controllaConto(v[Campo::conto]); !e) {
        // stampaPerVersamenti sets the sheet on the normal path; the two early returns here never
        // reach it and have to do so themselves.
        impostaFoglio(s, imp);
        return {EsitoStampa::contoRifiutato, e.motivo};
    }
    if (soggetti.empty()) {
        impostaFoglio(s, imp);
        return {EsitoStampa::errore, ELENCO_SOGGETTI_VUOTO};
    }
    // Every page starts as a copy of `v`, so account, amount and reason are the same throughout
    // and just the five payer fields change.
    std::vector<Versamento> pagine(soggetti.size(), v);
    for (std::size_t i = 0; i < soggetti.size(); ++i) {
        const Soggetto& sg = soggetti[i];
        Versamento& pagina = pagine[i];
        pagina[Campo::cognome] = sg.cognome;
        pagina[Campo::nome] = sg.nome;
        pagina[Campo::indirizzo] = sg.indirizzo;
        pagina[Campo::cap] = sg.cap;
        pagina[Campo::localita] = sg.localita;
    }
    return stampaPerVersamenti(s, imp, pagine, modulo, avanzamento);
}

EsitoStampa stampaPerVersamenti(Stampante& s, const Impaginazione& imp,
                                const std::vector<Versamento>& pagine, const Modulo& modulo,
                                const Avanzamento& avanzamento) {
    impostaFoglio(s, imp);
    // All the numbers are checked before anything is opened: a bad one on the last page stops the
    // batch with no page printed.
    for (const Versamento& v : pagine)
        if (Esito e = controllaConto(v[Campo::conto]); !e)
            return {EsitoStampa::contoRifiutato, e.motivo};
    if (pagine.empty())
        return {EsitoStampa::errore, NESSUN_BOLLETTINO};
    StampanteSpostata p(s, modulo.spostaX, modulo.spostaY);
    const int totale = static_cast<int>(pagine.size());
    // Reports the pages done and asks whether to go on; without a callback the answer is yes. A
    // batch of three asks at 0, 1, 2 and 3.
    auto continua = [&](int fatte) { return !avanzamento || avanzamento(fatte, totale); };
    // No document is open yet, so a "no" here needs no Abort.
    if (!continua(0))
        return {EsitoStampa::annullato, {}};
    if (Esito e = apriDocumento(p); !e)
        return annulla(p, e);
    // Read once: every page paints the same picture, which a PDF then holds only once.
    QImage figura;
    if (!modulo.prestampato)
        if (Esito e = p.LoadPictureFile(percorsoFile(imp.nomeFigura), figura); !e)
            return annulla(p, e);
    for (int i = 0; i < totale; ++i) {
        // The first page is the one apriDocumento opened; a NewPage there would put a blank sheet
        // in front.
        if (i > 0) {
            if (!continua(i)) {
                p.Abort();
                return {EsitoStampa::annullato, {}};
            }
            if (Esito e = p.NewPage(); !e)
                return annulla(p, e);
        }
        if (Esito e = paginaBollettino(p, imp, pagine[static_cast<std::size_t>(i)],
                                       modulo.prestampato ? nullptr : &figura);
            !e)
            return annulla(p, e);
    }
    // The last moment to cancel: after EndDoc the document has been handed over and Abort is no
    // longer called for a cancellation.
    if (!continua(totale)) {
        p.Abort();
        return {EsitoStampa::annullato, {}};
    }
    if (Esito e = p.EndDoc(); !e)
        return rifiutato(p, e);
    return {};
}

Versamento bollettinoDiProva() {
    // Every box of the account number, the amount and the postal code filled, so that each
    // column of boxes on the form can be compared; an amount whose words fit every part.
    Versamento v;
    v[Campo::conto] = QStringLiteral("123456789012");
    // Eight digits before the comma, as many as the amount has boxes: with xr 115 and step 4.5
    // they run from 83.5 to 115.
    v[Campo::importo] = QStringLiteral("10000000,00");
    // Converted from the figure above, which must be set first, so that the words and the cents
    // taken from their end match it.
    v[Campo::importoLettere] = convertiImporto(v[Campo::importo]).testo;
    v[Campo::intestato1] = QStringLiteral("ASSOCIAZIONE CULTURALE DI PROVA");
    v[Campo::intestato2] = QStringLiteral("VIA DELLE ROSE 1");
    v[Campo::causale1] = QStringLiteral("QUOTA ASSOCIATIVA ANNUALE");
    v[Campo::causale2] = QStringLiteral("PROVA DI CALIBRAZIONE");
    v[Campo::cognome] = QStringLiteral("ROSSI");
    v[Campo::nome] = QStringLiteral("MARIO");
    v[Campo::indirizzo] = QStringLiteral("VIA GIUSEPPE VERDI 10");
    v[Campo::cap] = QStringLiteral("00100");
    v[Campo::localita] = QStringLiteral("ROMA");
    return v;
}

// Prints the sample slip with no picture, as on a pre-printed form, then the corner marks and a
// note with the shift in use. The account number isn't checked because the sample has a valid one.
EsitoStampa stampaProvaCalibrazione(Stampante& s, const Impaginazione& imp, const Modulo& modulo) {
    impostaFoglio(s, imp);
    StampanteSpostata p(s, modulo.spostaX, modulo.spostaY);
    if (Esito e = apriDocumento(p); !e)
        return annulla(p, e);
    if (Esito e = paginaBollettino(p, imp, bollettinoDiProva(), nullptr); !e)
        return annulla(p, e);
    // An L at each corner where the first part ends and where the last part begins, its arms
    // along those parts' edges. These corners stand well inside the sheet, so the marks stay on
    // the paper, inside any printer's margins, for every shift the calibration allows; the
    // outer corners of the slip stand 2 mm from the sheet's edge.
    const QRectF a = imp.areaBollettino();
    const double fine = imp.parti.front().second.right();
    const double inizio = imp.parti.back().second.left();
    const double b = BRACCIO_TACCA;
    // The arms point into the part they belong to: leftwards from the end of the first, rightwards
    // from the start of the last, down from the top and up from the bottom.
    const Linea tacche[] = {
        // one mark a row: its corner, then its two arms
        {fine, a.top(), fine - b, a.top()},           {fine, a.top(), fine, a.top() + b},
        {inizio, a.top(), inizio + b, a.top()},       {inizio, a.top(), inizio, a.top() + b},
        {fine, a.bottom(), fine - b, a.bottom()},     {fine, a.bottom(), fine, a.bottom() - b},
        {inizio, a.bottom(), inizio + b, a.bottom()}, {inizio, a.bottom(), inizio, a.bottom() - b},
    };
    p.DrawStyle(Stampante::TRATTO_CONTINUO);
    for (const Linea& l : tacche)
        if (Esito e = p.Line(l.x1, l.y1, l.x2, l.y2); !e)
            return annulla(p, e);
    // The note is no part of the form: it stays at the top of the sheet whatever the shift.
    p.FontSize(10);
    const QString nota =
        QStringLiteral("Prova di calibrazione: spostamento orizzontale %1, verticale %2")
            .arg(millimetri(modulo.spostaX), millimetri(modulo.spostaY));
    // Drawn on `s`, not `p`, within the same open document: this is what keeps the shift off the
    // note.
    if (Esito e = stampaTesto(s, nota, POSIZIONE_NOTA, POSIZIONE_NOTA); !e)
        return annulla(p, e);
    if (Esito e = p.EndDoc(); !e)
        return rifiutato(p, e);
    return {};
}
