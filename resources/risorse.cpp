#include "resources/risorse.h"

#include <QImage>
#include <QResource>

namespace {
QPixmap grezza(const QString& nome, int larghezza, int altezza, QImage::Format formato, int byte) {
    inizializzaRisorse();
    const QByteArray dati = QResource(nome).uncompressedData();
    if (dati.size() != qsizetype(larghezza) * altezza * byte)
        return {};
    // The QImage only borrows the bytes: the pixmap made from it is a copy.
    const QImage img(reinterpret_cast<const uchar*>(dati.constData()), larghezza, altezza,
                     larghezza * byte, formato);
    return QPixmap::fromImage(img);
}
} // namespace

void inizializzaRisorse() {
    static const bool registrate = [] {
        Q_INIT_RESOURCE(risorse);
        return true;
    }();
    Q_UNUSED(registrate);
}

QPixmap immagineBollettino() {
    return grezza(QStringLiteral(":/bollettino_schermo.grigio"), LARGHEZZA_BOLLETTINO,
                  ALTEZZA_BOLLETTINO, QImage::Format_Grayscale8, 1);
}

QPixmap immagineIcona() {
    return grezza(QStringLiteral(":/tarvessi.argb"), LATO_ICONA, LATO_ICONA, QImage::Format_ARGB32,
                  4);
}
