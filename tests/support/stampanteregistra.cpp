/*
 * Keeps a log of printer calls and a small model of the document they would produce. Each call
 * passes through registra, which logs it and decides whether it is the planned failure. The
 * drawing calls go on through disegno, which opens a document when none is open and marks the
 * current page as used. NewPage, EndDoc and Abort then move or close that state, from which the
 * page and document counts come.
 */
#include "stampanteregistra.h"

namespace {
// Ten significant digits without trailing zeros hide binary rounding: 8.0 becomes "8" and 0.1 +
// 0.2 becomes "0.3".
QString numero(double v) {
    return QString::number(v, 'g', 10);
}
} // namespace

bool StampanteRegistra::registra(const QString& chiamata) {
    // Compared before appending, while the size is still this call's index: with 2 calls logged, a
    // value of 2 fails this one. The failed call is logged too.
    const bool fallisce = chiamate.size() == fallisciAllaChiamata;
    chiamate << chiamata;
    return !fallisce;
}

Esito StampanteRegistra::disegno(const QString& chiamata) {
    if (!registra(chiamata))
        return Esito::errore(QStringLiteral("guasto previsto: %1").arg(chiamata));
    // A planned failure has already returned, so it neither opens a document nor marks the page.
    if (!m_aperto)
        m_pagina = 1;
    m_aperto = true;
    m_disegnata = true;
    return Esito::riuscito();
}

// The setters return nothing, so a failure planned on one of them goes unreported.
void StampanteRegistra::PaperSize(int codice) {
    registra(QStringLiteral("PaperSize %1").arg(codice));
}
void StampanteRegistra::Orientation(int orientamento) {
    registra(QStringLiteral("Orientation %1").arg(orientamento));
}
void StampanteRegistra::ScaleMode(int scala) {
    registra(QStringLiteral("ScaleMode %1").arg(scala));
}
void StampanteRegistra::FontName(const QString& nome) {
    registra(QStringLiteral("FontName ") + nome);
}
void StampanteRegistra::FontSize(double punti) {
    m_punti = punti;
    registra(QStringLiteral("FontSize ") + numero(punti));
}
void StampanteRegistra::FontBold(bool attivo) {
    registra(QStringLiteral("FontBold %1").arg(attivo));
}
void StampanteRegistra::FontItalic(bool attivo) {
    registra(QStringLiteral("FontItalic %1").arg(attivo));
}
void StampanteRegistra::FontUnderline(bool attivo) {
    registra(QStringLiteral("FontUnderline %1").arg(attivo));
}
void StampanteRegistra::CurrentX(double x) {
    m_x = x;
    registra(QStringLiteral("CurrentX ") + numero(x));
}
void StampanteRegistra::CurrentY(double y) {
    m_y = y;
    registra(QStringLiteral("CurrentY ") + numero(y));
}
void StampanteRegistra::DrawStyle(int stile) {
    registra(QStringLiteral("DrawStyle %1").arg(stile));
}

Esito StampanteRegistra::PrintText(const QString& testo) {
    const Esito e = disegno(QStringLiteral("PrintText ") + testo);
    // Read after disegno, which may just have reset the page to 1. Position stays where CurrentX
    // and CurrentY put it; printing does not advance it.
    if (e)
        testi << Testo{testo, m_x, m_y, m_punti, m_pagina, m_ritaglio};
    return e;
}

Esito StampanteRegistra::LoadPictureFile(const QString& percorso, QImage& figura) {
    if (!registra(QStringLiteral("LoadPictureFile ") + percorso))
        return Esito::errore(QStringLiteral("guasto previsto: LoadPictureFile"));
    return leggiFigura(percorso, figura);
}

Esito StampanteRegistra::PaintPicture(const QImage& figura, double x, double y, double larghezza,
                                      double altezza) {
    return disegno(QStringLiteral("PaintPicture %1x%2 %3 %4 %5 %6")
                       .arg(figura.width())
                       .arg(figura.height())
                       .arg(numero(x), numero(y), numero(larghezza), numero(altezza)));
}

Esito StampanteRegistra::Line(double x1, double y1, double x2, double y2) {
    return disegno(
        QStringLiteral("Line %1 %2 %3 %4").arg(numero(x1), numero(y1), numero(x2), numero(y2)));
}

Esito StampanteRegistra::NewPage() {
    if (!registra(QStringLiteral("NewPage")))
        return Esito::errore(QStringLiteral("guasto previsto: NewPage"));
    // A blank page is not left behind: draw, NewPage, NewPage gives page 2, and one page counted
    // until something is drawn there.
    if (m_aperto && m_disegnata) {
        ++m_pagina;
        m_disegnata = false;
    }
    m_ritaglio = QRectF();
    return Esito::riuscito();
}

Esito StampanteRegistra::EndDoc() {
    // A failed EndDoc leaves the document open, so a following Abort still counts it as thrown
    // away.
    if (!registra(QStringLiteral("EndDoc")))
        return Esito::errore(QStringLiteral("guasto previsto: EndDoc"));
    if (m_aperto) {
        ++m_conclusi;
        // Must precede the resets below, because pagineDisegnate depends on m_disegnata.
        m_pagineUltimo = pagineDisegnate();
        m_pagineConcluse += m_pagineUltimo;
    }
    m_aperto = false;
    m_disegnata = false;
    m_ritaglio = QRectF();
    return Esito::riuscito();
}

void StampanteRegistra::Abort() {
    registra(QStringLiteral("Abort"));
    if (m_aperto) {
        ++m_annullati;
        // Kept for pagine() only; pages thrown away do not enter m_pagineConcluse.
        m_pagineUltimo = pagineDisegnate();
    }
    m_aperto = false;
    m_disegnata = false;
    m_ritaglio = QRectF();
}

void StampanteRegistra::ClipRect(double x, double y, double larghezza, double altezza) {
    m_ritaglio = QRectF(x, y, larghezza, altezza);
    registra(QStringLiteral("ClipRect %1 %2 %3 %4")
                 .arg(numero(x), numero(y), numero(larghezza), numero(altezza)));
}

void StampanteRegistra::NoClip() {
    m_ritaglio = QRectF();
    registra(QStringLiteral("NoClip"));
}
