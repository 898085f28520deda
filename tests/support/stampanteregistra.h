#pragma once

#include "print/stampante.h"

#include <QList>
#include <QRectF>
#include <QStringList>
#include <functional>

// A page that records every call instead of printing, so that a layout can be checked as the
// table it is. Failures can be planned at a given call, to follow what the prints do with them.
class StampanteRegistra : public Stampante {
public:
    // One drawn text with the settings in force when it was drawn.
    struct Testo {
        QString testo;
        double x = 0;
        double y = 0;
        double punti = 0;
        int pagina = 1;  // page of its document, from 1
        QRectF ritaglio; // the clip in force; null for none
        bool operator==(const Testo&) const = default;
    };

    // Every call in order, written as "Nome argomenti" (e.g. "FontSize 8", "PrintText 1").
    QStringList chiamate;
    // Every PrintText, also the empty one that opens the document.
    QList<Testo> testi;
    // The call (by the number it would have in `chiamate`, from 0) that fails; -1 for none.
    int fallisciAllaChiamata = -1;
    // How wide a text is at a size in points, in millimetres, for a page that measures as the
    // printer does (rows of boxes then centre their characters); unset, TextWidth says 0 and
    // every character stands at the x of the layout's table.
    std::function<double(const QString& testo, double punti)> misura;

    bool aperto() const { return m_aperto; }
    int documentiConclusi() const { return m_conclusi; }
    int documentiAnnullati() const { return m_annullati; }
    // Pages of the documents ended with EndDoc, all together.
    int pagineConcluse() const { return m_pagineConcluse; }
    // Pages of the document being drawn, or of the last one ended or thrown away.
    int pagine() const { return m_aperto ? pagineDisegnate() : m_pagineUltimo; }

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
    double TextWidth(const QString& testo) override { return misura ? misura(testo, m_punti) : 0; }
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
    int pagineDisegnate() const { return m_disegnata ? m_pagina : m_pagina - 1; }
    // Records the call; false when it is the planned failure.
    bool registra(const QString& chiamata);
    Esito disegno(const QString& chiamata);

    double m_x = 0;
    double m_y = 0;
    double m_punti = 0;
    QRectF m_ritaglio;
    bool m_aperto = false;
    bool m_disegnata = false; // something drawn on the current page
    int m_pagina = 1;
    int m_pagineConcluse = 0;
    int m_pagineUltimo = 0;
    int m_conclusi = 0;
    int m_annullati = 0;
};
