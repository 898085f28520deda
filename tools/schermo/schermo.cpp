// Draws the grey slip the windows show behind the slip form's fields (525 x 399); the program's
// icon comes from tools/icona. The field boxes come from the same table that
// places the form's labels and edit boxes, so every value falls inside its box.
//
//   genera_schermo <output folder> [--png]
//
// writes bollettino_schermo.grigio, the raw pixels the program loads (see resources/risorse.h),
// its @2x version for a device pixel ratio of 2, and with --png also a PNG copy to look at. The
// window icon is drawn by tools/icona.

#include "resources/risorse.h"
#include "slip/campi.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {
QFont carattere(double pixel, bool grassetto = false) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(qRound(pixel));
    f.setBold(grassetto);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// The box of a field: wide enough for both the value and the edit box that opens over it.
QRect casellaDisegnata(const DatiCampo& d) {
    QRect r = d.posEtichetta;
    if (d.casella)
        r = r.united(d.posCasella);
    return r.adjusted(-2, -1, 2, 1);
}

void scriviA(QPainter& p, const QRect& r, int allineamento, const QString& testo, double pixel,
             bool grassetto = false) {
    p.setFont(carattere(pixel, grassetto));
    p.drawText(r, allineamento, testo);
}

// `scala` 2 draws the same picture with twice the pixels, for screens with a device pixel ratio
// of 2: the same drawing calls in the same logical units, so every box stays where it was.
QImage bollettino(int scala) {
    QImage img(LARGHEZZA_BOLLETTINO * scala, ALTEZZA_BOLLETTINO * scala, QImage::Format_RGB32);
    img.fill(QColor(214, 214, 214));
    QPainter p(&img);
    p.scale(scala, scala);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor inchiostro(60, 60, 60);
    const QColor tenue(120, 120, 120);

    // The slip's outline and its header strip.
    p.setPen(QPen(inchiostro, 1.5));
    p.setBrush(QColor(226, 226, 226));
    p.drawRoundedRect(QRectF(3.5, 3.5, 517, 391), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 190, 190));
    QPainterPath testata;
    testata.addRoundedRect(QRectF(4.5, 4.5, 515, 22), 5, 5);
    p.drawPath(testata);
    p.setPen(inchiostro);
    scriviA(p, QRect(12, 5, 250, 21), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("CONTI CORRENTI POSTALI"), 10, true);
    scriviA(p, QRect(260, 5, 252, 21), Qt::AlignRight | Qt::AlignVCenter,
            QStringLiteral("Ricevuta di versamento"), 10);

    // Captions beside the boxes, in the small print of a real slip.
    const int sx = Qt::AlignRight | Qt::AlignVCenter;
    auto didascalia = [&](Campo c, int larghezza, const QString& testo, double pixel = 7.5) {
        const QRect box = casellaDisegnata(datiCampo(c));
        // Narrow captions shrink until they fit their room.
        while (pixel > 4 &&
               QFontMetrics(carattere(pixel, true)).horizontalAdvance(testo) > larghezza)
            pixel -= 0.5;
        scriviA(p, QRect(box.left() - 3 - larghezza, box.top(), larghezza, box.height()), sx, testo,
                pixel, true);
    };
    didascalia(Campo::conto, 80, QStringLiteral("sul C/C n."), 9);
    didascalia(Campo::importo, 60, QStringLiteral("di Euro"), 9);
    didascalia(Campo::importoLettere, 100, QStringLiteral("IMPORTO IN LETTERE"));
    didascalia(Campo::intestato1, 44, QStringLiteral("INTESTATO A"), 6);
    didascalia(Campo::causale1, 52, QStringLiteral("CAUSALE"));
    didascalia(Campo::cognome, 28, QStringLiteral("COGNOME"), 5.5);
    didascalia(Campo::nome, 28, QStringLiteral("NOME"), 5.5);
    didascalia(Campo::indirizzo, 66, QStringLiteral("VIA - PIAZZA"), 6.5);
    didascalia(Campo::cap, 42, QStringLiteral("CAP"), 6.5);
    didascalia(Campo::localita, 58, QStringLiteral("LOCALITÀ"), 6.5);

    // "ESEGUITO DA", upright along the payer's block.
    const QRect primo = casellaDisegnata(datiCampo(Campo::cognome));
    const QRect ultimo = casellaDisegnata(datiCampo(Campo::localita));
    p.save();
    p.translate(8, (primo.top() + ultimo.bottom()) / 2.0);
    p.rotate(-90);
    scriviA(p, QRect(-60, -6, 120, 12), Qt::AlignCenter, QStringLiteral("ESEGUITO DA"), 8, true);
    p.restore();
    p.setPen(QPen(tenue, 1));
    p.drawLine(QPointF(14.5, primo.top()), QPointF(14.5, ultimo.bottom()));

    // A rule between the account holder's part and the payer's.
    const int riga = casellaDisegnata(datiCampo(Campo::causale2)).bottom() + 6;
    p.drawLine(QPointF(8, riga + 0.5), QPointF(516, riga + 0.5));

    // The white boxes where the values stand.
    p.setPen(QPen(inchiostro, 1));
    p.setBrush(Qt::white);
    for (const DatiCampo& d : tabellaCampi())
        p.drawRect(QRectF(casellaDisegnata(d)).adjusted(0.5, 0.5, -0.5, -0.5));

    // The post office's stamp.
    QPen tratteggio(tenue, 1, Qt::DashLine);
    p.setPen(tratteggio);
    p.setBrush(Qt::NoBrush);
    const QRectF bollo(330.5, riga + 14.5, 176, 120);
    p.drawRoundedRect(bollo, 10, 10);
    p.setPen(tenue);
    scriviA(p, bollo.toRect(), Qt::AlignCenter | Qt::TextWordWrap,
            QStringLiteral("BOLLO DELL'UFFICIO\nPOSTALE"), 8, true);

    // The strip at the bottom that only the post office's machines read.
    p.setPen(inchiostro);
    scriviA(p, QRect(12, 336, 500, 12), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("IMPORTANTE: NON SCRIVERE NELLA ZONA SOTTOSTANTE"), 7, true);
    p.setPen(QPen(inchiostro, 1));
    p.drawLine(QPointF(8, 350.5), QPointF(516, 350.5));
    p.setBrush(QColor(240, 240, 240));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(8, 354, 508, 36));
    p.end();
    return img.convertToFormat(QImage::Format_Grayscale8);
}

bool scriviGrezzo(const QString& percorso, const QImage& img) {
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (int y = 0; y < img.height(); ++y) {
        const auto riga = reinterpret_cast<const char*>(img.constScanLine(y));
        const qint64 byte = qint64(img.width()) * img.depth() / 8;
        if (f.write(riga, byte) != byte)
            return false;
    }
    return f.flush();
}
} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool png = argc == 3 && QByteArray(argv[2]) == "--png";
    if (argc != 2 && !png) {
        std::fprintf(stderr, "uso: genera_schermo <cartella> [--png]\n");
        return 2;
    }
    const QString cartella = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const QImage slip = bollettino(1);
    bool ok =
        scriviGrezzo(cartella + QStringLiteral("bollettino_schermo.grigio"), slip) &&
        scriviGrezzo(cartella + QStringLiteral("bollettino_schermo@2x.grigio"), bollettino(2));
    if (png)
        ok = ok && slip.save(cartella + QStringLiteral("bollettino_schermo.png"));
    if (!ok) {
        std::fprintf(stderr, "genera_schermo: impossibile scrivere in %s\n", argv[1]);
        return 1;
    }
    return 0;
}
