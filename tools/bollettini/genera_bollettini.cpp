// Draws the two slip pictures that the prints paint under the fields, data/bollettino1.jpg (one
// receipt, A4 landscape) and data/bollettino3.jpg (two receipts, A3 landscape), from the same
// layout tables the prints use: every box stands where its character prints, every line where
// its text prints. Grey grid and captions, 300 dpi, greyscale JPEG.
//
//   genera_bollettini <output folder>

#include "print/stampa.h"
#include "storage/percorsi.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <cstdio>
#include <map>

namespace {
constexpr int DPI = 300;
// At 300 dots per inch this is about 11.81 pixels to the millimetre, so a 297 mm side becomes 3508
// pixels.
constexpr double PX_MM = DPI / 25.4;
const QColor GRIGLIA(150, 150, 150);
const QColor DIDASCALIA(110, 110, 110);
const QColor INTESTAZIONE(90, 90, 90);

// Where a caption stands with respect to its item.
enum class Posto { sopra, sinistra, sinistraDueRighe, sotto };

// The number counts from 1 and is used twice in disegna: less one as the index into the layout's
// items, and as it stands as the key of the drawn areas. Both agree only while an item's own
// number equals its position plus one.
struct Didascalia {
    int voce; // item number in the layout
    Posto posto;
};

struct Riquadro {
    QRectF mm;
    QString titolo;
    QString sottotitolo;
};

// The layout is only pointed to, not owned, so it must outlive the drawing. Rectangles are in
// millimetres from the top-left corner of the sheet.
struct Disegno {
    const Impaginazione* imp;
    QString file;
    std::vector<Riquadro> parti;
    std::vector<QRectF> bolli; // "BOLLO DELL'UFFICIO POSTALE"
    std::vector<Didascalia> didascalie;
};

// A line break marks where the text may split; disegnaDidascalia turns it into a space when the
// caption stands on one row. A value without a case yields an empty caption, which paints nothing.
QString testoDidascalia(Valore v) {
    switch (v) {
    case Valore::conto:
        return QStringLiteral("sul C/C n.");
    case Valore::importo:
        return QStringLiteral("di Euro");
    case Valore::importoLettere:
        return QStringLiteral("IMPORTO\nIN LETTERE");
    case Valore::intestato1:
        return QStringLiteral("INTESTATO\nA");
    case Valore::causale1:
        return QStringLiteral("CAUSALE");
    case Valore::nominativo:
    case Valore::nominativoUnaRiga:
        return QStringLiteral("ESEGUITO\nDA");
    case Valore::indirizzo:
        return QStringLiteral("VIA -\nPIAZZA");
    case Valore::cap:
        return QStringLiteral("CAP");
    case Valore::localita:
        return QStringLiteral("LOCALITA'");
    default:
        return {};
    }
}

// Callers work in millimetres and the conversion to pixels happens in here; only font sizes are in
// points. One painter stays open on the image for the life of the object, and the image is also
// kept by reference to measure fonts at its resolution.
class Pittore {
public:
    explicit Pittore(QImage& img) : m_g(&img), m_img(img) {
        m_g.setRenderHint(QPainter::Antialiasing);
        m_g.setRenderHint(QPainter::TextAntialiasing);
    }

    static double px(double mm) { return mm * PX_MM; }
    static QPointF px(QPointF mm) { return mm * PX_MM; }
    static QRectF px(const QRectF& mm) {
        return {mm.x() * PX_MM, mm.y() * PX_MM, mm.width() * PX_MM, mm.height() * PX_MM};
    }

    // Points become pixels through the image's own resolution: at 300 dpi, 8 points are about 33
    // pixels. The resolution must therefore be set before any text is measured or drawn.
    QFont carattere(double punti, bool grassetto = false) const {
        QFont f(QStringLiteral("Times New Roman"));
        f.setPointSizeF(punti);
        f.setBold(grassetto);
        return f;
    }
    // Metrics in millimetres of the font the print uses, on this picture.
    double mm(double dispositivo) const { return dispositivo / PX_MM; }
    // Results are in the image's pixels, so callers pass them through mm(). Measuring without the
    // image would use the screen's resolution and the boxes would no longer fit the text.
    QFontMetricsF metriche(double punti) const { return QFontMetricsF(carattere(punti), &m_img); }

    void linea(QPointF a, QPointF b, double spessore, Qt::PenStyle stile = Qt::SolidLine) {
        // The flat cap ends the stroke exactly at the two points; a square one would lengthen it
        // by half the thickness at each end.
        m_g.setPen(QPen(GRIGLIA, px(spessore), stile, Qt::FlatCap));
        m_g.drawLine(px(a), px(b));
    }
    void rettangolo(const QRectF& r, double spessore, double raggio = 0) {
        m_g.setPen(QPen(GRIGLIA, px(spessore)));
        // With no brush only the outline is painted, so a box drawn over another leaves what is
        // beneath it visible. A radius of 0 gives square corners.
        m_g.setBrush(Qt::NoBrush);
        m_g.drawRoundedRect(px(r), px(raggio), px(raggio));
    }
    // Text with the top-left of its cell at (x, y) mm, or its right end at x when `destra`.
    void testo(const QString& t, double x, double y, double punti, QColor colore,
               bool grassetto = false, bool destra = false) {
        const QFont f = carattere(punti, grassetto);
        const QFontMetricsF m(f, &m_img);
        double xx = px(x);
        if (destra)
            xx -= m.horizontalAdvance(t);
        m_g.setFont(f);
        m_g.setPen(colore);
        // drawText wants the baseline, so the ascent is added to the top of the cell. It is
        // already in pixels, unlike y.
        m_g.drawText(QPointF(xx, px(y) + m.ascent()), t);
    }
    // Measures the regular weight only; a bold text comes out different, which disegna allows for
    // beside the titles.
    double larghezza(const QString& t, double punti) const {
        return mm(QFontMetricsF(carattere(punti), &m_img).horizontalAdvance(t));
    }

private:
    QPainter m_g;
    QImage& m_img;
};

// The boxes and lines of one item, and where its caption goes.
struct Sagoma {
    // The caption is placed from this area and is not part of it.
    QRectF area; // what the boxes or the line cover, millimetres
};

constexpr double MARGINE_CASELLA = 0.3; // between the cell of the text and its box
constexpr double DIDASCALIA_PT = 5.5;

// A comb of boxes, one per character, each centred on the character that prints in it.
QRectF caselle(Pittore& p, const std::vector<double>& xs, double y, double larghezza, double centro,
               double punti) {
    // Each x is the left edge of a character and centro is half its width. With x 100, centro 1
    // and boxes 5 wide, the box runs from 98.5 to 103.5, centred on 101. The height is that of the
    // font plus the margin above and below.
    const QFontMetricsF m = p.metriche(punti);
    const double alto = y - MARGINE_CASELLA;
    const double altezza = p.mm(m.height()) + 2 * MARGINE_CASELLA;
    QRectF tutto;
    for (double x : xs) {
        const QRectF r(x + centro - larghezza / 2, alto, larghezza, altezza);
        p.rettangolo(r, 0.2);
        // The union starts out null, so the first box replaces it; with no positions the result
        // stays null.
        tutto = tutto.isNull() ? r : tutto.united(r);
    }
    return tutto;
}

// Draws one item according to its rule and returns the area covered, from which the caption is
// placed later. Offsets are measured in the item's own font size.
Sagoma disegnaVoce(Pittore& p, const Voce& v) {
    const QFontMetricsF m = p.metriche(v.punti);
    // Half the width of a figure; figures in this font share one width, so any of them would do.
    const double cifra = p.mm(m.horizontalAdvance(QStringLiteral("0"))) / 2;
    // Letters differ in width, so half of the average capital is used: the alphabet's width over
    // 26, then over 2. A narrow or wide letter sits slightly off centre.
    const double lettera =
        p.mm(m.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"))) / 26 / 2;
    switch (v.regola) {
    case Regola::importo: {
        std::vector<double> xs;
        // Here x is the position of the last box, the units, and the others extend to its left.
        // With 3 boxes, a step of 5 and x 50, the positions are 40, 45 and 50.
        for (int i = v.caselle - 1; i >= 0; --i)
            xs.push_back(v.x - i * v.passo);
        QRectF r = caselle(p, xs, v.y, v.passo, cifra, v.punti);
        // The cents have their own two positions; taking the distance between them as the width
        // makes their boxes touch.
        const double passoCent = v.xc2 - v.xc1;
        const QRectF c = caselle(p, {v.xc1, v.xc2}, v.y, passoCent, cifra, v.punti);
        // The decimal comma between the figures and the cents.
        p.testo(QStringLiteral(","), (r.right() + c.left()) / 2 - 0.4, v.y + 0.6, 10, GRIGLIA);
        return {r.united(c)};
    }
    case Regola::caselle:
    case Regola::nominativoCaselle: {
        const bool cifre = v.valore == Valore::conto || v.valore == Valore::cap;
        std::vector<double> xs;
        // Unlike the amount, x is the first box and the comb grows to the right: 3 boxes with a
        // step of 5 from 10 stand at 10, 15 and 20.
        for (int i = 0; i < v.caselle; ++i)
            xs.push_back(v.x + i * v.passo);
        QRectF r = caselle(p, xs, v.y, v.passo, cifre ? cifra : lettera, v.punti);
        // A name takes a second comb at y2, and the area spans both rows so that its caption
        // refers to the pair.
        if (v.regola == Regola::nominativoCaselle)
            r = r.united(caselle(p, xs, v.y2, v.passo, lettera, v.punti));
        return {r};
    }
    case Regola::testo:
    case Regola::testoSeNonVuoto:
    case Regola::nominativoTesto: {
        // A writing line just under the baseline.
        auto riga = [&](double y) {
            // The baseline is the top of the text plus its ascent; 0.7 mm more keeps the line
            // clear of the letters' feet.
            const double base = y + p.mm(m.ascent()) + 0.7;
            p.linea({v.x - 0.5, base}, {v.x + v.riga, base}, 0.15);
            // The area reaches from the top of the text down to the line, not just the line, so
            // that captions above clear the text and captions at the side align with it.
            return QRectF(v.x - 0.5, y, v.riga + 0.5, base - y);
        };
        QRectF r = riga(v.y);
        if (v.regola == Regola::nominativoTesto)
            r = r.united(riga(v.y2));
        return {r};
    }
    }
    return {};
}

// A caption's text says with a line break where it splits when it stands on two lines.
void disegnaDidascalia(Pittore& p, QString t, const QRectF& area, Posto posto) {
    // Keeps the line break for the two-row case, since the next step replaces it in t for the
    // others.
    const QString dueRighe = t;
    t.replace(u'\n', u' ');
    const double alto = p.mm(p.metriche(DIDASCALIA_PT).height());
    switch (posto) {
    case Posto::sopra:
        p.testo(t, area.left(), area.top() - alto - 0.1, DIDASCALIA_PT, DIDASCALIA);
        break;
    case Posto::sotto:
        p.testo(t, area.left(), area.bottom() + 0.3, DIDASCALIA_PT, DIDASCALIA);
        break;
    case Posto::sinistra:
        // The last argument makes x the right end, so the caption finishes 1 mm before the area
        // whatever its length.
        p.testo(t, area.left() - 1, area.top() + 0.4, DIDASCALIA_PT, DIDASCALIA, false, true);
        break;
    case Posto::sinistraDueRighe: {
        // For "VIA -\nPIAZZA" the break is at 5, giving "VIA -" and "PIAZZA". A text without a
        // break must not be placed this way: the index would be -1 and both rows would carry the
        // whole text.
        const qsizetype a = dueRighe.indexOf(u'\n');
        p.testo(dueRighe.left(a), area.left() - 1, area.top() - 0.2, DIDASCALIA_PT, DIDASCALIA,
                false, true);
        p.testo(dueRighe.mid(a + 1), area.left() - 1, area.top() - 0.2 + alto, DIDASCALIA_PT,
                DIDASCALIA, false, true);
        break;
    }
    }
}

QImage disegna(const Disegno& d) {
    const Impaginazione& imp = *d.imp;
    QImage img(qRound(imp.larghezza * PX_MM), qRound(imp.altezza * PX_MM),
               QImage::Format_Grayscale8);
    // Qt wants dots per metre: 300 / 0.0254 rounds to 11811. This comes before the Pittore because
    // font sizes depend on it.
    img.setDotsPerMeterX(qRound(DPI / 0.0254));
    img.setDotsPerMeterY(qRound(DPI / 0.0254));
    // A new QImage has undefined contents, so the sheet must be whitened before drawing.
    img.fill(Qt::white);
    Pittore p(img);

    for (const Riquadro& r : d.parti) {
        p.rettangolo(r.mm, 0.35, 2);
        p.testo(r.titolo, r.mm.left() + 3, r.mm.top() + 1.5, 8, INTESTAZIONE, true);
        // The title is bold but larghezza measures regular weight, so its width is stretched by 6%
        // before the 3 mm gap to the subtitle.
        p.testo(r.sottotitolo, r.mm.left() + 3 + p.larghezza(r.titolo, 8) * 1.06 + 3,
                r.mm.top() + 1.9, 7, INTESTAZIONE);
    }
    for (const QRectF& b : d.bolli) {
        p.rettangolo(b, 0.2, 3);
        const QString t = QStringLiteral("BOLLO DELL'UFFICIO POSTALE");
        p.testo(t, b.center().x() - p.larghezza(t, DIDASCALIA_PT) / 2, b.top() + 1, DIDASCALIA_PT,
                DIDASCALIA);
    }
    // All items are drawn first and their areas kept by number, then the captions are placed from
    // them.
    std::map<int, QRectF> aree;
    for (const Voce& v : imp.voci)
        aree[v.numero] = disegnaVoce(p, v).area;
    for (const Didascalia& dd : d.didascalie) {
        // An item number outside the layout throws here, before the map lookup could quietly add
        // an empty area.
        const Voce& v = imp.voci.at(dd.voce - 1);
        disegnaDidascalia(p, testoDidascalia(v.valore), aree[dd.voce], dd.posto);
    }
    return img;
}

// Each receipt spans 11 items, so 1 covers 1 to 11 and 12 covers 12 to 22. The fifth and seventh
// items get no caption.
std::vector<Didascalia> didascalieRicevuta(int primo) {
    // Items of a receipt of the two-receipt slip, from its account number on.
    return {{primo, Posto::sinistra},
            {primo + 1, Posto::sinistra},
            {primo + 2, Posto::sinistraDueRighe},
            {primo + 3, Posto::sinistraDueRighe},
            {primo + 5, Posto::sopra},
            {primo + 7, Posto::sinistraDueRighe},
            {primo + 8, Posto::sinistraDueRighe},
            {primo + 9, Posto::sinistra},
            {primo + 10, Posto::sinistra}};
}
} // namespace

int main(int argc, char** argv) {
    // Fonts and text drawing need a QGuiApplication, even though no window is opened.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s <cartella>\n", argv[0]);
        return 2;
    }
    const QString cartella = QString::fromLocal8Bit(argv[1]);

    // Item numbers left out of the list, such as 5, 7, 16 and 18, are still drawn but have no
    // caption.
    Disegno una{
        &impaginazioneUnaRicevuta(),
        NOME_BOLLETTINO1,
        {{impaginazioneUnaRicevuta().areaParte(Parte::ricevuta),
          QStringLiteral("CONTI CORRENTI POSTALI"), QStringLiteral("Ricevuta di Versamento")},
         {impaginazioneUnaRicevuta().areaParte(Parte::bollettino),
          QStringLiteral("CONTI CORRENTI POSTALI"), QStringLiteral("Bollettino di Versamento")}},
        {QRectF(60, 133, 68, 17)},
        {{1, Posto::sinistra},
         {2, Posto::sopra},
         {3, Posto::sinistraDueRighe},
         {4, Posto::sopra},
         {6, Posto::sopra},
         {8, Posto::sopra},
         {9, Posto::sinistraDueRighe},
         {10, Posto::sotto},
         {11, Posto::sotto},
         {12, Posto::sinistra},
         {13, Posto::sopra},
         {14, Posto::sinistra},
         {15, Posto::sopra},
         {17, Posto::sinistra},
         {19, Posto::sinistra},
         {20, Posto::sinistra},
         {21, Posto::sopra},
         {22, Posto::sopra}}};

    // The two receipts share one caption pattern shifted by 11 items; the payment slip follows
    // from item 23 with its own list.
    std::vector<Didascalia> d3 = didascalieRicevuta(1);
    for (const Didascalia& d : didascalieRicevuta(12))
        d3.push_back(d);
    for (const Didascalia& d : std::vector<Didascalia>{{23, Posto::sinistra},
                                                       {24, Posto::sinistra},
                                                       {25, Posto::sinistra},
                                                       {26, Posto::sopra},
                                                       {28, Posto::sinistra},
                                                       {30, Posto::sinistra},
                                                       {31, Posto::sinistra},
                                                       {32, Posto::sinistra},
                                                       {33, Posto::sopra}})
        d3.push_back(d);
    Disegno due{
        &impaginazioneDueRicevute(),
        NOME_BOLLETTINO3,
        {{impaginazioneDueRicevute().areaParte(Parte::ricevuta),
          QStringLiteral("CONTI CORRENTI POSTALI"), QStringLiteral("Ricevuta")},
         {impaginazioneDueRicevute().areaParte(Parte::ricevuta2),
          QStringLiteral("CONTI CORRENTI POSTALI"), QStringLiteral("Ricevuta")},
         {impaginazioneDueRicevute().areaParte(Parte::bollettino),
          QStringLiteral("CONTI CORRENTI POSTALI"), QStringLiteral("Bollettino di Versamento")}},
        {QRectF(54, 154, 74, 22), QRectF(140, 154, 70, 22), QRectF(300, 180, 100, 18)},
        d3};

    for (const Disegno* d : {&una, &due}) {
        // Folder and file name are joined as they stand, with no separator added here.
        const QString file = cartella + d->file;
        // save picks no folder of its own making: the output folder must already exist. The first
        // failure ends the run with 1, leaving any picture already written; wrong usage gives 2.
        if (!disegna(*d).save(file, "JPG", 80)) {
            std::fprintf(stderr, "impossibile scrivere %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(QDir::cleanPath(file)));
    }
    return 0;
}
