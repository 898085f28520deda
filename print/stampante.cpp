#include "print/stampante.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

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
