#pragma once

#include "print/stampante.h"

// Passes every call on to another page, with each position moved by a fixed shift in
// millimetres: the printer calibration. Texts, pictures, lines and clips all move, so the
// whole page keeps its shape and only its place on the paper changes.
class StampanteSpostata : public Stampante {
public:
    StampanteSpostata(Stampante& pagina, double dxMm, double dyMm)
        : m_pagina(pagina), m_dx(dxMm), m_dy(dyMm) {}

    void PaperSize(int codice) override { m_pagina.PaperSize(codice); }
    void Orientation(int orientamento) override { m_pagina.Orientation(orientamento); }
    void ScaleMode(int scala) override;
    void FontName(const QString& nome) override { m_pagina.FontName(nome); }
    void FontSize(double punti) override { m_pagina.FontSize(punti); }
    void FontBold(bool attivo) override { m_pagina.FontBold(attivo); }
    void FontItalic(bool attivo) override { m_pagina.FontItalic(attivo); }
    void FontUnderline(bool attivo) override { m_pagina.FontUnderline(attivo); }
    void CurrentX(double x) override { m_pagina.CurrentX(x + dx()); }
    void CurrentY(double y) override { m_pagina.CurrentY(y + dy()); }
    void DrawStyle(int stile) override { m_pagina.DrawStyle(stile); }

    Esito PrintText(const QString& testo) override { return m_pagina.PrintText(testo); }
    double TextWidth(const QString& testo) override { return m_pagina.TextWidth(testo); }
    Esito LoadPictureFile(const QString& percorso, QImage& figura) override {
        return m_pagina.LoadPictureFile(percorso, figura);
    }
    Esito PaintPicture(const QImage& figura, double x, double y, double larghezza,
                       double altezza) override {
        return m_pagina.PaintPicture(figura, x + dx(), y + dy(), larghezza, altezza);
    }
    Esito Line(double x1, double y1, double x2, double y2) override {
        return m_pagina.Line(x1 + dx(), y1 + dy(), x2 + dx(), y2 + dy());
    }
    Esito EndDoc() override { return m_pagina.EndDoc(); }
    void Abort() override { m_pagina.Abort(); }
    Esito NewPage() override { return m_pagina.NewPage(); }
    void ClipRect(double x, double y, double larghezza, double altezza) override {
        m_pagina.ClipRect(x + dx(), y + dy(), larghezza, altezza);
    }
    void NoClip() override { m_pagina.NoClip(); }

private:
    // The shift in the unit of the ScaleMode in force.
    double dx() const { return m_dx / m_mmPerUnita; }
    double dy() const { return m_dy / m_mmPerUnita; }

    Stampante& m_pagina;
    double m_dx;
    double m_dy;
    double m_mmPerUnita = 25.4 / 1440; // twips until ScaleMode says otherwise
};
