/*
 * Draws slip pages with one QPainter, either on a preview printer or into a temporary PDF that at
 * the end replaces the chosen file or goes to the print queue. Font, paper and position settings
 * are only recorded; the first drawing opens the document through apri(), which also starts the
 * page that NewPage() left pending. Positions are held in millimetres and multiplied by m_k, the
 * device's dots per millimetre, when drawn. EndDoc() and Abort() end the painter first, then
 * release the PDF printer, then the temporary file, and that order must be kept.
 */
#include "print/stampanteqt.h"

#include "print/codacups.h"
#include "storage/disco.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainterPath>
#include <QPen>
#include <QPrinter>
#include <algorithm>

namespace {
// The slip pictures read in this run, by path, with what their files looked like then.
struct FiguraLetta {
    QDateTime modificata;
    qint64 dimensione = 0;
    QImage figura;
};
// One cache for the whole process, built on first use, so a second print of the same slip need not
// decode its picture again.
QHash<QString, FiguraLetta>& figureLette() {
    static QHash<QString, FiguraLetta> figure;
    return figure;
}
} // namespace

// A printer already set to PDF output counts as a file destination, under its own output file
// name. `stampante` supplies the layout, the name and the job options; the drawing goes to a
// separate QPrinter made in apri().
StampanteQt::StampanteQt(QPrinter& stampante, const QString& titolo)
    : m_stampante(stampante), m_titolo(titolo),
      m_uscita(stampante.outputFormat() == QPrinter::PdfFormat ? Uscita::file : Uscita::stampante),
      m_filePdf(m_uscita == Uscita::file ? stampante.outputFileName() : QString()) {}

StampanteQt::StampanteQt(QPrinter& stampante, const QString& titolo, const QString& filePdf)
    : m_stampante(stampante), m_titolo(titolo), m_uscita(Uscita::file), m_filePdf(filePdf) {}

// The drawing goes straight to `anteprima`, which must outlive this object because the destructor
// may still end a painter on it. `stampante` supplies paper and orientation; `foglio` is the least
// sheet size in millimetres.
StampanteQt::StampanteQt(QPrinter& stampante, QPrinter& anteprima, QSizeF foglio)
    : m_stampante(stampante), m_uscita(Uscita::anteprima), m_anteprima(&anteprima),
      m_foglio(foglio) {}

// A document still open here is thrown away, so a caller that returns early sends nothing; after
// EndDoc() this has no effect.
StampanteQt::~StampanteQt() {
    Abort();
}

void StampanteQt::PaperSize(int codice) {
    // A paper we do not know leaves the paper as it is.
    if (const auto carta = cartaDaCodice(codice))
        m_carta = QPageSize(*carta);
}

void StampanteQt::Orientation(int orientamento) {
    if (orientamento == VERTICALE)
        m_orientamento = QPageLayout::Portrait;
    else if (orientamento == ORIZZONTALE)
        m_orientamento = QPageLayout::Landscape;
}

void StampanteQt::ScaleMode(int scala) {
    m_mmPerUnita = millimetriPerUnita(scala, m_mmPerUnita);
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
// Converted at once, so a later ScaleMode does not move a position already set.
void StampanteQt::CurrentX(double x) {
    m_x = mm(x);
}
void StampanteQt::CurrentY(double y) {
    m_y = mm(y);
}
void StampanteQt::DrawStyle(int stile) {
    m_stile = stile;
}

// PaperSize and Orientation win when they were set; otherwise the printer's own values are read
// afresh at each call.
QPageLayout StampanteQt::pagina() const {
    const QPageLayout scelta = m_stampante.pageLayout();
    // The origin at the paper's corner: the slip picture covers the whole page and every
    // position is measured from the same corner as the picture.
    return QPageLayout(m_carta.value_or(scelta.pageSize()),
                       m_orientamento.value_or(scelta.orientation()), QMarginsF(),
                       QPageLayout::Millimeter);
}

// Enlarges the preview sheet to at least m_foglio on each side, so that what falls beyond the real
// paper can be seen. A4 landscape, 297 x 210, with a 420 x 297 `foglio` gives a 420 x 297 sheet.
QPageLayout StampanteQt::paginaAnteprima() const {
    const QSizeF carta = pagina().fullRect(QPageLayout::Millimeter).size();
    const QSizeF foglio = carta.expandedTo(m_foglio);
    if (foglio == carta)
        return pagina();
    // The short side goes first because Landscape swaps the two: 420 x 297 is passed as 297 x 420
    // and turned back. ExactMatch keeps Qt from putting a standard size that is merely close in
    // its place.
    return QPageLayout(
        QPageSize(QSizeF(std::min(foglio.width(), foglio.height()),
                         std::max(foglio.width(), foglio.height())),
                  QPageSize::Millimeter, QStringLiteral("Anteprima"), QPageSize::ExactMatch),
        foglio.width() > foglio.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(), QPageLayout::Millimeter);
}

// Shades the part of the preview sheet beyond the paper and outlines the paper's edge. It paints
// on the current page, so it has to run before newPage() or the painter's end().
void StampanteQt::bordoCarta() {
    const QRectF foglio = m_anteprima->pageLayout().fullRect(QPageLayout::Millimeter);
    const QRectF carta = pagina().fullRect(QPageLayout::Millimeter);
    if (carta.contains(foglio))
        return;
    // The last ClipRect may still be in force and would cut off the shading.
    m_g.setClipping(false);
    QPainterPath fuori;
    fuori.addRect(QRectF(foglio.topLeft() * m_k, foglio.size() * m_k));
    QPainterPath dentro;
    dentro.addRect(QRectF(carta.topLeft() * m_k, carta.size() * m_k));
    // Translucent, so anything drawn past the paper's edge still shows through.
    m_g.fillPath(fuori.subtracted(dentro), QColor(128, 128, 128, 110));
    m_g.setPen(QPen(Qt::red, 0.5 * m_k, Qt::DashLine, Qt::FlatCap));
    m_g.setBrush(Qt::NoBrush);
    m_g.drawRect(QRectF(carta.topLeft() * m_k, carta.size() * m_k));
}

QString StampanteQt::nomeUscita() const {
    if (m_uscita == Uscita::file)
        return m_filePdf;
    return m_stampante.printerName().isEmpty() ? QStringLiteral("predefinita")
                                               : m_stampante.printerName();
}

// Called at the start of each drawing method. A page in progress needs nothing, a pending one is
// started, and with no document open the output is created and the painter begun.
Esito StampanteQt::apri() {
    if (m_aperto && !m_paginaNuova)
        return Esito::riuscito();
    QPrinter* dispositivo = m_anteprima ? m_anteprima : m_pdf.get();
    if (m_aperto) {
        m_paginaNuova = false;
        if (m_anteprima)
            bordoCarta();
        // Set before newPage() because a layout changed during printing takes effect from the next
        // page.
        dispositivo->setPageLayout(m_anteprima ? paginaAnteprima() : pagina());
        if (!dispositivo->newPage())
            return Esito::errore(QStringLiteral("La stampante \"%1\" non ha accettato la pagina.")
                                     .arg(nomeUscita()));
        ritaglia(); // a clip set before the page's first drawing
        return Esito::riuscito();
    }

    if (!m_anteprima) {
        if (m_uscita == Uscita::file && m_filePdf.isEmpty())
            return Esito::errore(QStringLiteral("Non è stato scelto il file PDF da scrivere."));
        // The document is written into a new file without a name (FileNuovo), in the folder of
        // the file it will replace, so that the finished file takes its place in one step, or
        // in the temporary folder when it goes to a queue; either way a kill leaves nothing.
        m_temporaneo = std::make_unique<FileNuovo>(
            m_uscita == Uscita::file ? m_filePdf
                                     : QDir::tempPath() + QStringLiteral("/tarvessi.pdf"));
        if (Esito e = m_temporaneo->apri(); !e) {
            m_temporaneo.reset();
            return Esito::errore(
                QStringLiteral("Il file \"%1\" non si può scrivere: %2")
                    .arg(m_uscita == Uscita::file ? m_filePdf : QDir::tempPath(), e.motivo));
        }
        m_pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_pdf->setOutputFormat(QPrinter::PdfFormat);
        // The PDF printer writes through the temporary file's path, so m_temporaneo has to outlive
        // m_pdf.
        m_pdf->setOutputFileName(m_temporaneo->percorsoDiScrittura());
        m_pdf->setDocName(m_titolo);
        m_pdf->setCreator(QStringLiteral("Tarvessi"));
        dispositivo = m_pdf.get();
    }
    // The slip is grey and its texts black: in grey-scale the picture goes into the PDF as one
    // channel, losslessly, instead of as a second JPEG generation in three channels.
    dispositivo->setColorMode(QPrinter::GrayScale);
    dispositivo->setFullPage(true);
    // The resolution has to be in place before begin(): QPrinter does not change it while
    // printing.
    dispositivo->setResolution(RISOLUZIONE);
    dispositivo->setPageLayout(m_anteprima ? paginaAnteprima() : pagina());
    if (!m_g.begin(dispositivo)) {
        // Abort() does nothing while m_aperto is false, so a failed start has to clean up here.
        m_pdf.reset();
        m_temporaneo.reset();
        return Esito::errore(
            QStringLiteral("La stampante \"%1\" non è disponibile.").arg(nomeUscita()));
    }
    // Kept for the queue's job options, which EndDoc() takes from the first page even if later
    // pages change paper.
    m_primaPagina = pagina();
    // Read back from the device rather than taken from the value requested; 300 dpi, for example,
    // would give about 11.81 dots per millimetre.
    m_k = dispositivo->resolution() / 25.4;
    m_aperto = true;
    m_paginaNuova = false;
    ritaglia();
    return Esito::riuscito();
}

// The current position stays where it was after drawing: the caller sets it again for the next
// text.
Esito StampanteQt::PrintText(const QString& testo) {
    if (Esito e = apri(); !e)
        return e;
    // Tested after apri(), so even an empty text opens the page.
    if (testo.isEmpty())
        return Esito::riuscito();
    m_g.setFont(m_carattere);
    m_g.setPen(Qt::black);
    // The cell's top is the full ascent above the baseline, on the device's own metrics.
    const QFontMetricsF m(m_carattere, m_g.device());
    m_g.drawText(QPointF(m_x * m_k, m_y * m_k + m.ascent()), testo);
    return Esito::riuscito();
}

// Measuring never opens the document, so it can be called before the paper is decided.
double StampanteQt::TextWidth(const QString& testo) {
    // On the open page's own metrics, as PrintText draws; before the page opens, on the
    // screen's, which a few hundredths of a millimetre apart give the same.
    if (m_g.isActive())
        return QFontMetricsF(m_carattere, m_g.device()).horizontalAdvance(testo) / m_k /
               m_mmPerUnita;
    const QFontMetricsF m(m_carattere);
    // Pixels over dots per inch give inches, then millimetres, then scale units: 96 pixels at 96
    // dpi are 25.4 mm, or 1 when the scale is inches.
    return m.horizontalAdvance(testo) * 25.4 / m.fontDpi() / m_mmPerUnita;
}

// A picture already read is reused while its path, modification time and size all match; a file
// changed on disk is read again.
Esito StampanteQt::LoadPictureFile(const QString& percorso, QImage& figura) {
    const QFileInfo file(percorso);
    auto& lette = figureLette();
    if (auto it = lette.constFind(percorso); it != lette.cend() && file.isFile() &&
                                             it->modificata == file.lastModified() &&
                                             it->dimensione == file.size()) {
        figura = it->figura;
        return Esito::riuscito();
    }
    const Esito e = leggiFigura(percorso, figura);
    // Only a successful read is kept; a failure drops the old entry, so the next call goes back to
    // the file.
    if (e)
        lette.insert(percorso, {file.lastModified(), file.size(), figura});
    else
        lette.remove(percorso);
    return e;
}

Esito StampanteQt::PaintPicture(const QImage& figura, double x, double y, double larghezza,
                                double altezza) {
    if (Esito e = apri(); !e)
        return e;
    m_g.drawImage(QRectF(mm(x) * m_k, mm(y) * m_k, mm(larghezza) * m_k, mm(altezza) * m_k), figura);
    return Esito::riuscito();
}

Esito StampanteQt::Line(double x1, double y1, double x2, double y2) {
    if (Esito e = apri(); !e)
        return e;
    // Values 3 to 5 are accepted besides the named TRATTO constants, and any other value draws a
    // solid line. With 5 nothing shows, but the page has still been opened.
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
    // Scaled by m_k so the line is equally thick on paper at any resolution; flat caps keep dashes
    // and dots from growing into the gaps.
    m_g.setPen(QPen(Qt::black, SPESSORE_LINEA * m_k, stile, Qt::FlatCap));
    m_g.drawLine(QPointF(mm(x1), mm(y1)) * m_k, QPointF(mm(x2), mm(y2)) * m_k);
    return Esito::riuscito();
}

// Only marks the page as pending, so a call just before EndDoc() adds no blank page and repeated
// calls count once. The painter's own clip stays until apri() applies the emptied m_ritaglio.
Esito StampanteQt::NewPage() {
    if (m_aperto)
        m_paginaNuova = true;
    m_ritaglio.reset();
    return Esito::riuscito();
}

Esito StampanteQt::EndDoc() {
    // Cleared first, so a job number from an earlier document does not survive a failure or a
    // print to file.
    m_lavoro = 0;
    m_ritaglio.reset();
    if (!m_aperto)
        return Esito::riuscito();
    // Marked closed before any step can fail, so an Abort() after a failed EndDoc() finds nothing
    // left to undo.
    m_aperto = false;
    m_paginaNuova = false;
    if (m_anteprima)
        bordoCarta();
    const bool finito = m_g.end();
    if (m_uscita == Uscita::anteprima)
        return finito ? Esito::riuscito()
                      : Esito::errore(QStringLiteral("L'anteprima non si può mostrare."));
    // The printer's state has to be read before m_pdf is released on the next line.
    const bool scritto = finito && m_pdf->printerState() != QPrinter::Error;
    m_pdf.reset(); // closes the file
    if (!scritto) {
        // The file is dropped without metti(), so an existing PDF of the chosen name stays as it
        // was.
        m_temporaneo.reset();
        return Esito::errore(
            QStringLiteral("La stampante \"%1\" non ha accettato la pagina.").arg(nomeUscita()));
    }

    if (m_uscita == Uscita::file) {
        // Synced, with the permissions of the file it replaces, and renamed over it.
        const Esito e = m_temporaneo->metti();
        m_temporaneo.reset();
        if (!e)
            return Esito::errore(
                QStringLiteral("Il file \"%1\" non si può scrivere: %2").arg(m_filePdf, e.motivo));
        return Esito::riuscito();
    }

    // The file is handed over by path, so m_temporaneo is released only after this call returns;
    // the result, good or bad, goes to the caller unchanged.
    const Esito e = inviaAllaCoda(m_stampante.printerName(), m_temporaneo->percorsoDiScrittura(),
                                  m_titolo, opzioniLavoro(m_stampante, m_primaPagina), &m_lavoro);
    m_temporaneo.reset();
    return e;
}

void StampanteQt::Abort() {
    m_ritaglio.reset();
    if (!m_aperto)
        return;
    m_aperto = false;
    m_paginaNuova = false;
    // The painter ends first because a QPainter must not outlive the device it paints on.
    m_g.end();
    m_pdf.reset();
    m_temporaneo.reset(); // the unfinished file goes
}

// Stored in millimetres and applied at once only to a page in progress. Before the first drawing,
// or with a new page pending, it waits for apri(), so it does not touch the page already finished.
void StampanteQt::ClipRect(double x, double y, double larghezza, double altezza) {
    m_ritaglio = QRectF(mm(x), mm(y), mm(larghezza), mm(altezza));
    if (m_aperto && !m_paginaNuova)
        ritaglia();
}

void StampanteQt::NoClip() {
    m_ritaglio.reset();
    if (m_aperto && !m_paginaNuova)
        ritaglia();
}

// setClipRect replaces the previous clip instead of intersecting it, so one ClipRect can follow
// another without a NoClip between them.
void StampanteQt::ritaglia() {
    if (m_ritaglio)
        m_g.setClipRect(QRectF(m_ritaglio->x() * m_k, m_ritaglio->y() * m_k,
                               m_ritaglio->width() * m_k, m_ritaglio->height() * m_k));
    else
        m_g.setClipping(false);
}
