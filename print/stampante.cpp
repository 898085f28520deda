/*
 * Converts the setting codes a page receives into physical values and loads picture files, keeping
 * no state. An unknown code is not an error: a scale falls back to the caller's current one and a
 * paper to none, so the caller can leave its setting untouched.
 */
#include "print/stampante.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

double millimetriPerUnita(int scala, double attuale) {
    switch (scala) {
    case Stampante::SCALA_TWIP:
        return 25.4 / 1440;
    case Stampante::SCALA_PUNTI:
        return 25.4 / 72;
    case Stampante::SCALA_POLLICI:
        return 25.4;
    case Stampante::SCALA_MILLIMETRI:
        return 1;
    case Stampante::SCALA_CENTIMETRI:
        return 10;
    default:
        return attuale;
    }
}

std::optional<QPageSize::PageSizeId> cartaDaCodice(int codice) {
    switch (codice) {
    case Stampante::CARTA_LETTER:
        return QPageSize::Letter;
    case Stampante::CARTA_LEGAL:
        return QPageSize::Legal;
    case Stampante::CARTA_A3:
        return QPageSize::A3;
    case Stampante::CARTA_A4:
        return QPageSize::A4;
    case Stampante::CARTA_A5:
        return QPageSize::A5;
    default:
        return std::nullopt;
    }
}

// A folder counts as missing. `figura` is untouched when the file is missing, but becomes a null
// image when it cannot be decoded.
Esito leggiFigura(const QString& percorso, QImage& figura) {
    if (!QFileInfo(percorso).isFile())
        return Esito::errore(QStringLiteral("Manca l'immagine del bollettino:\n%1").arg(percorso));
    QImageReader lettore(percorso);
    figura = lettore.read();
    if (figura.isNull())
        return Esito::errore(
            QStringLiteral("L'immagine del bollettino non si può leggere:\n%1").arg(percorso));
    return Esito::riuscito();
}
