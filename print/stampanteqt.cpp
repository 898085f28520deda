#include "print/stampanteqt.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPrinter>

namespace {
// Restores what a document changed on the program's printer, whatever way the document ends.
class StatoStampante {
public:
    explicit StatoStampante(QPrinter& p)
        : m_p(p), m_layout(p.pageLayout()), m_pieno(p.fullPage()), m_risoluzione(p.resolution()),
          m_titolo(p.docName()) {}
    ~StatoStampante() {
        m_p.setDocName(m_titolo);
        m_p.setResolution(m_risoluzione);
        m_p.setFullPage(m_pieno);
        m_p.setPageLayout(m_layout);
    }

private:
    QPrinter& m_p;
    QPageLayout m_layout;
    bool m_pieno;
    int m_risoluzione;
    QString m_titolo;
};

QString nomeStampante(const QPrinter& p) {
    if (p.outputFormat() == QPrinter::PdfFormat)
        return p.outputFileName();
    return p.printerName().isEmpty() ? QStringLiteral("predefinita") : p.printerName();
}
} // namespace

StampanteQt::StampanteQt(QPrinter& stampante, const QString& titolo)
    : m_stampante(stampante), m_titolo(titolo) {}

StampanteQt::~StampanteQt() = default;

void StampanteQt::PaperSize(int codice) {
    switch (codice) {
    case CARTA_LETTER:
        m_carta = QPageSize(QPageSize::Letter);
        break;
    case CARTA_LEGAL:
        m_carta = QPageSize(QPageSize::Legal);
        break;
    case CARTA_A3:
        m_carta = QPageSize(QPageSize::A3);
        break;
    case CARTA_A4:
        m_carta = QPageSize(QPageSize::A4);
        break;
    case CARTA_A5:
        m_carta = QPageSize(QPageSize::A5);
        break;
    default:
        break; // a paper we do not know leaves the paper as it is
    }
}

void StampanteQt::Orientation(int orientamento) {
    if (orientamento == VERTICALE)
        m_orientamento = QPageLayout::Portrait;
    else if (orientamento == ORIZZONTALE)
        m_orientamento = QPageLayout::Landscape;
}

void StampanteQt::ScaleMode(int scala) {
    switch (scala) {
    case SCALA_TWIP:
        m_mmPerUnita = 25.4 / 1440;
        break;
    case SCALA_PUNTI:
        m_mmPerUnita = 25.4 / 72;
        break;
    case SCALA_POLLICI:
        m_mmPerUnita = 25.4;
        break;
    case SCALA_MILLIMETRI:
        m_mmPerUnita = 1;
        break;
    case SCALA_CENTIMETRI:
        m_mmPerUnita = 10;
        break;
    default:
        break;
    }
}

void StampanteQt::FontName(const QString& nome) {
    m_carattere.setFamily(nome);
}
void StampanteQt::FontSize(double punti) {
    m_carattere.setPointSizeF(punti);
}
void StampanteQt::FontBold(bool attivo) {
    m_carattere.setBold(attivo);
}
void StampanteQt::FontItalic(bool attivo) {
    m_carattere.setItalic(attivo);
}
void StampanteQt::FontUnderline(bool attivo) {
    m_carattere.setUnderline(attivo);
}
void StampanteQt::CurrentX(double x) {
    m_x = mm(x);
}
void StampanteQt::CurrentY(double y) {
    m_y = mm(y);
}
void StampanteQt::DrawStyle(int stile) {
    m_stile = stile;
}

void StampanteQt::apri() {
    if (m_aperto)
        return;
    m_aperto = true;
    m_pagine.emplace_back();
    if (m_ritaglio) // set before the first drawing
        ritaglia();
}

Esito StampanteQt::PrintText(const QString& testo) {
    apri();
    if (testo.isEmpty())
        return Esito::riuscito();
    m_pagine.back().push_back([testo, x = m_x, y = m_y, f = m_carattere](QPainter& g, double k) {
        g.setFont(f);
        g.setPen(Qt::black);
        // The cell's top is the full ascent above the baseline, on the device's own metrics.
        const QFontMetricsF m(f, g.device());
        g.drawText(QPointF(x * k, y * k + m.ascent()), testo);
    });
    return Esito::riuscito();
}

Esito StampanteQt::LoadPictureFile(const QString& percorso, QImage& figura) {
    return leggiFigura(percorso, figura);
}

Esito StampanteQt::PaintPicture(const QImage& figura, double x, double y, double larghezza,
                                double altezza) {
    apri();
    m_pagine.back().push_back(
        [figura, r = QRectF(mm(x), mm(y), mm(larghezza), mm(altezza))](QPainter& g, double k) {
            g.drawImage(QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k), figura);
        });
    return Esito::riuscito();
}

Esito StampanteQt::Line(double x1, double y1, double x2, double y2) {
    apri();
    Qt::PenStyle stile = Qt::SolidLine;
    switch (m_stile) {
    case 1:
        stile = Qt::DashLine;
        break;
    case 2:
        stile = Qt::DotLine;
        break;
    case 3:
        stile = Qt::DashDotLine;
        break;
    case 4:
        stile = Qt::DashDotDotLine;
        break;
    case 5:
        stile = Qt::NoPen;
        break;
    default:
        break;
    }
    m_pagine.back().push_back(
        [stile, a = QPointF(mm(x1), mm(y1)), b = QPointF(mm(x2), mm(y2))](QPainter& g, double k) {
            QPen penna(Qt::black, SPESSORE_LINEA * k, stile, Qt::FlatCap);
            g.setPen(penna);
            g.drawLine(a * k, b * k);
        });
    return Esito::riuscito();
}

Esito StampanteQt::EndDoc() {
    if (!m_aperto)
        return Esito::riuscito();
    const std::vector<std::vector<Disegno>> pagine = std::move(m_pagine);
    m_pagine.clear();
    m_ritaglio.reset();
    m_aperto = false;

    StatoStampante stato(m_stampante);
    if (m_carta)
        m_stampante.setPageSize(*m_carta);
    if (m_orientamento)
        m_stampante.setPageOrientation(*m_orientamento);
    // The origin at the paper's corner: the slip picture covers the whole page and every
    // position is measured from the same corner as the picture. Qt would otherwise move the
    // origin by its own margin (3.53 mm with fullPage false).
    m_stampante.setFullPage(true);
    m_stampante.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    m_stampante.setResolution(RISOLUZIONE);
    m_stampante.setDocName(m_titolo);

    QPainter g;
    if (!g.begin(&m_stampante))
        return Esito::errore(QStringLiteral("La stampante \"%1\" non è disponibile.")
                                 .arg(nomeStampante(m_stampante)));
    const double k = m_stampante.resolution() / 25.4;
    for (size_t i = 0; i < pagine.size(); ++i) {
        if (i > 0 && !m_stampante.newPage()) {
            g.end();
            return Esito::errore(QStringLiteral("La stampante \"%1\" non ha accettato la pagina.")
                                     .arg(nomeStampante(m_stampante)));
        }
        g.setClipping(false);
        for (const Disegno& d : pagine[i])
            d(g, k);
    }
    if (!g.end() || m_stampante.printerState() == QPrinter::Error)
        return Esito::errore(QStringLiteral("La stampante \"%1\" non ha accettato la pagina.")
                                 .arg(nomeStampante(m_stampante)));
    return Esito::riuscito();
}

void StampanteQt::Abort() {
    m_pagine.clear();
    m_ritaglio.reset();
    m_aperto = false;
}

Esito StampanteQt::NewPage() {
    apri();
    m_pagine.emplace_back();
    m_ritaglio.reset();
    return Esito::riuscito();
}

void StampanteQt::ClipRect(double x, double y, double larghezza, double altezza) {
    m_ritaglio = QRectF(mm(x), mm(y), mm(larghezza), mm(altezza));
    if (m_aperto)
        ritaglia();
}

void StampanteQt::NoClip() {
    m_ritaglio.reset();
    if (m_aperto)
        ritaglia();
}

void StampanteQt::ritaglia() {
    m_pagine.back().push_back([r = m_ritaglio](QPainter& g, double k) {
        if (r)
            g.setClipRect(QRectF(r->x() * k, r->y() * k, r->width() * k, r->height() * k));
        else
            g.setClipping(false);
    });
}
