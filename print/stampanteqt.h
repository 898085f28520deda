#pragma once

#include "print/stampante.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <memory>
#include <optional>

class QPrinter;
class FileNuovo;

// The page on the program's printer. Each drawing goes straight into a temporary PDF file, page
// after page, so that a document of many pages costs the memory of one; EndDoc hands the
// finished file over as one job and Abort deletes it, so a document that went wrong never
// reaches the printer in part. Where it goes:
// - the program's printer: its CUPS queue, through libcups, so that EndDoc returns the queue's
//   answer; when the printer is set to print to a PDF file, that file;
// - a PDF file of the caller's choice, on the paper of the program's printer;
// - the preview: straight onto the printer of a print preview, on a page as large as the
//   layout's at least: a paper smaller than that shows its edge, and the part beyond it greyed.
// The program's printer gives the paper and the job's settings and is never changed: paper and
// orientation set here hold for this document only.
class StampanteQt : public Stampante {
public:
    // `titolo` names the document in the printer's queue.
    StampanteQt(QPrinter& stampante, const QString& titolo);
    StampanteQt(QPrinter& stampante, const QString& titolo, const QString& filePdf);
    // `foglio` is the layout's page in millimetres, landscape.
    StampanteQt(QPrinter& stampante, QPrinter& anteprima, QSizeF foglio);
    ~StampanteQt() override; // an open document is thrown away

    // Printer resolution while the page is painted: at 1440 dots per inch every whole point
    // size is a whole number of dots, so 10 pt and 8 pt text comes out at exactly that size.
    static constexpr int RISOLUZIONE = 1440;
    // Width of the pen of Line, in millimetres.
    static constexpr double SPESSORE_LINEA = 0.2;

    // After a successful EndDoc to a CUPS queue: the job's number; else 0.
    int lavoro() const { return m_lavoro; }

    void PaperSize(int codice) override;
    void Orientation(int orientamento) override;
    void ScaleMode(int scala) override;
    void FontName(const QString& nome) override;
    void FontSize(double punti) override;
    void FontBold(bool attivo) override;
    void FontItalic(bool attivo) override;
    void FontUnderline(bool attivo) override;
    void CurrentX(double x) override;
    void CurrentY(double y) override;
    void DrawStyle(int stile) override;

    Esito PrintText(const QString& testo) override;
    double TextWidth(const QString& testo) override;
    // The picture is read once per run and kept (until its file changes): each print of the
    // slip then paints the same picture, which a PDF stores once however many pages show it.
    Esito LoadPictureFile(const QString& percorso, QImage& figura) override;
    Esito PaintPicture(const QImage& figura, double x, double y, double larghezza,
                       double altezza) override;
    Esito Line(double x1, double y1, double x2, double y2) override;
    Esito NewPage() override;
    Esito EndDoc() override;
    void Abort() override;
    void ClipRect(double x, double y, double larghezza, double altezza) override;
    void NoClip() override;

private:
    enum class Uscita { stampante, file, anteprima };
    double mm(double v) const { return v * m_mmPerUnita; }
    QPageLayout pagina() const;
    QPageLayout paginaAnteprima() const;
    void bordoCarta(); // the preview: the paper's edge over the page
    QString nomeUscita() const;
    Esito apri();
    void ritaglia(); // the clip in force, from here on in the page

    QPrinter& m_stampante;
    QString m_titolo;
    Uscita m_uscita;
    QString m_filePdf;               // Uscita::file, or the printer's own output file
    QPrinter* m_anteprima = nullptr; // Uscita::anteprima
    QSizeF m_foglio;                 // Uscita::anteprima: the layout's page

    std::optional<QPageSize> m_carta;
    std::optional<QPageLayout::Orientation> m_orientamento;
    double m_mmPerUnita = 25.4 / 1440; // twips until ScaleMode says otherwise
    QFont m_carattere;
    double m_x = 0;
    double m_y = 0;
    int m_stile = TRATTO_CONTINUO;

    // The open document.
    std::unique_ptr<FileNuovo> m_temporaneo;
    std::unique_ptr<QPrinter> m_pdf;
    QPainter m_g;
    QPageLayout m_primaPagina; // the paper the job asks the queue for
    double m_k = 0;            // device units per millimetre
    bool m_aperto = false;
    bool m_paginaNuova = false;       // NewPage asked for, the next drawing starts it
    std::optional<QRectF> m_ritaglio; // millimetres
    int m_lavoro = 0;
};
