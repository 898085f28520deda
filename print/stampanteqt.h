#pragma once

#include "print/stampante.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QPrinter;

// The page on the program's QPrinter. The page is collected as it is drawn and goes to the
// printer as a whole at EndDoc: QPrinter cannot take back a document once painting has started
// (its abort() does nothing for PDF and CUPS output), and a half-drawn slip must never come out.
// Paper and orientation set here last for this document only; afterwards the printer is again
// as the user set it up.
class StampanteQt : public Stampante {
public:
    // `titolo` names the document in the printer's queue.
    StampanteQt(QPrinter& stampante, const QString& titolo);
    ~StampanteQt() override;

    // Printer resolution while the page is painted: at 1440 dots per inch every whole point
    // size is a whole number of dots, so 10 pt and 8 pt text comes out at exactly that size.
    static constexpr int RISOLUZIONE = 1440;
    // Width of the pen of Line, in millimetres.
    static constexpr double SPESSORE_LINEA = 0.2;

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
    Esito LoadPictureFile(const QString& percorso, QImage& figura) override;
    Esito PaintPicture(const QImage& figura, double x, double y, double larghezza,
                       double altezza) override;
    Esito Line(double x1, double y1, double x2, double y2) override;
    Esito EndDoc() override;
    void Abort() override;
    Esito NewPage() override;
    void ClipRect(double x, double y, double larghezza, double altezza) override;
    void NoClip() override;

private:
    using Disegno = std::function<void(QPainter&, double puntiPerMm)>;
    double mm(double v) const { return v * m_mmPerUnita; }
    void apri();
    void ritaglia(); // the clip in force, from here on in the page

    QPrinter& m_stampante;
    QString m_titolo;
    std::optional<QPageSize> m_carta;
    std::optional<QPageLayout::Orientation> m_orientamento;
    double m_mmPerUnita = 25.4 / 1440; // twips until ScaleMode says otherwise
    QFont m_carattere;
    double m_x = 0;
    double m_y = 0;
    int m_stile = TRATTO_CONTINUO;
    bool m_aperto = false;
    std::optional<QRectF> m_ritaglio;           // millimetres
    std::vector<std::vector<Disegno>> m_pagine; // the document, page by page
};
