#include "resources/risorse.h"

#include <QGuiApplication>
#include <QImage>
#include <QResource>

namespace {
QPixmap grezza(QString nome, int larghezza, int altezza, QImage::Format formato, int byte,
               qreal rapporto) {
    inizializzaRisorse();
    if (rapporto <= 0)
        rapporto = qApp ? qApp->devicePixelRatio() : 1.0;
    const bool doppia = rapporto >= 1.5;
    if (doppia) {
        nome.insert(nome.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
        larghezza *= 2;
        altezza *= 2;
    }
    // The image keeps the decompressed bytes themselves, read-only, until it and the pixmap
    // made from it are gone: no copy of the picture is made. The pixmap stays in the image's
    // format (grey for the slip): converting to the screen's colour format would take four
    // times the memory and most of the start-up time the picture costs; painting converts only
    // what it shows.
    auto* dati = new QByteArray(QResource(nome).uncompressedData());
    if (dati->size() != qsizetype(larghezza) * altezza * byte) {
        delete dati;
        return {};
    }
    QImage immagine(
        reinterpret_cast<const uchar*>(dati->constData()), larghezza, altezza, larghezza * byte,
        formato, [](void* d) { delete static_cast<QByteArray*>(d); }, dati);
    QPixmap pixmap = QPixmap::fromImage(std::move(immagine), Qt::NoFormatConversion);
    pixmap.setDevicePixelRatio(doppia ? 2.0 : 1.0);
    return pixmap;
}
} // namespace

void inizializzaRisorse() {
    static const bool registrate = [] {
        Q_INIT_RESOURCE(risorse);
        return true;
    }();
    Q_UNUSED(registrate);
}

QPixmap immagineBollettino(qreal rapporto) {
    return grezza(QStringLiteral(":/bollettino_schermo.grigio"), LARGHEZZA_BOLLETTINO,
                  ALTEZZA_BOLLETTINO, QImage::Format_Grayscale8, 1, rapporto);
}

QPixmap immagineIcona(qreal rapporto) {
    return grezza(QStringLiteral(":/tarvessi.argb"), LATO_ICONA, LATO_ICONA, QImage::Format_ARGB32,
                  4, rapporto);
}

QIcon iconaProgramma() {
    QIcon icona(immagineIcona(1));
    icona.addPixmap(immagineIcona(2));
    return icona;
}
