#pragma once

#include "storage/esito.h"

#include <QImage>
#include <QPageSize>
#include <QString>
#include <optional>

// The page the slip prints draw on. A document holds one page or, after NewPage, several; it
// reaches the printer whole at EndDoc, as one job. Settings stay in force until set again;
// positions and sizes are in the unit chosen with ScaleMode, from the top-left corner of the
// printable area, x to the right and y downwards. The first drawing opens the document (and,
// after NewPage, the next page); PaperSize and Orientation set before it decide that page's
// paper. Every step that can fail returns the failure; the caller then calls Abort, which
// throws the whole document away, so a document that went wrong half-way never reaches the
// printer.
class Stampante {
public:
    virtual ~Stampante() = default;

    // Paper codes and the other values of the settings, as the prints pass them.
    static constexpr int CARTA_LETTER = 1;
    static constexpr int CARTA_LEGAL = 5;
    static constexpr int CARTA_A3 = 8;
    static constexpr int CARTA_A4 = 9;
    static constexpr int CARTA_A5 = 11;
    static constexpr int VERTICALE = 1;
    static constexpr int ORIZZONTALE = 2;
    static constexpr int SCALA_TWIP = 1;
    static constexpr int SCALA_PUNTI = 2;
    static constexpr int SCALA_POLLICI = 5;
    static constexpr int SCALA_MILLIMETRI = 6;
    static constexpr int SCALA_CENTIMETRI = 7;
    static constexpr int TRATTO_CONTINUO = 0;
    static constexpr int TRATTO_TRATTEGGIATO = 1;
    static constexpr int TRATTO_PUNTEGGIATO = 2;

    // Settings.
    virtual void PaperSize(int codice) = 0;
    virtual void Orientation(int orientamento) = 0;
    virtual void ScaleMode(int scala) = 0;
    virtual void FontName(const QString& nome) = 0;
    virtual void FontSize(double punti) = 0;
    virtual void FontBold(bool attivo) = 0;
    virtual void FontItalic(bool attivo) = 0;
    virtual void FontUnderline(bool attivo) = 0;
    virtual void CurrentX(double x) = 0;
    virtual void CurrentY(double y) = 0;
    virtual void DrawStyle(int stile) = 0;

    // Operations.
    // Draws the text with the top-left corner of its first character's cell (the full ascent
    // above the baseline) at the current position.
    virtual Esito PrintText(const QString& testo) = 0;
    // How wide the text is in the current font, in the current scale's units. A page that does
    // not measure says 0, and each character of a row of boxes then stands at its own x.
    virtual double TextWidth(const QString& testo) {
        (void)testo;
        return 0;
    }
    virtual Esito LoadPictureFile(const QString& percorso, QImage& figura) = 0;
    // The picture stretched to fill the rectangle.
    virtual Esito PaintPicture(const QImage& figura, double x, double y, double larghezza,
                               double altezza) = 0;
    virtual Esito Line(double x1, double y1, double x2, double y2) = 0;
    // Ends the page; the next drawing starts a new page of the same document. Nothing happens
    // when no page has been drawn since the last one.
    virtual Esito NewPage() = 0;
    // Ends the document: all its pages go to the printer as one job. The failure carries the
    // printer's or the queue's reason.
    virtual Esito EndDoc() = 0;
    // Every later drawing shows only inside the rectangle (in the ScaleMode unit), until the
    // next ClipRect or NoClip; a new page starts without clipping.
    virtual void ClipRect(double x, double y, double larghezza, double altezza) = 0;
    virtual void NoClip() = 0;
    // Throws away an opened document, every page of it, without sending anything; nothing
    // happens when none is open.
    virtual void Abort() = 0;
};

// Millimetres per unit of a ScaleMode value; a value we do not know keeps `attuale`.
double millimetriPerUnita(int scala, double attuale);
// The paper of a PaperSize code; none for a code we do not know.
std::optional<QPageSize::PageSizeId> cartaDaCodice(int codice);

// Reads a picture file whole, as both page implementations do, with a message for the user
// that names the file when it is missing or unreadable.
Esito leggiFigura(const QString& percorso, QImage& figura);
