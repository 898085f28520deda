// Draws the program's icon from one drawing: a slip, rectangles on a 32 x 32 grid in the sixteen
// colours of the VGA palette. The window icon is that grid pixel for pixel; the desktop's icons
// are the same rectangles, scaled.
//
//   genera_icona [--verifica] <folder of the window icon> <folder of the desktop icons>
//
// writes tarvessi.argb (32 x 32 raw ARGB pixels, loaded by resources/risorse.cpp) and
// tarvessi@2x.argb (64 x 64, for a device pixel ratio of 2) into the first folder, and tarvessi.svg
// and tarvessi-<size>.png for every size of the hicolor theme into the second. With --verifica it
// writes nothing and fails, naming the file, when a file there is not what the drawing gives now
// (the PNG files compared pixel by pixel).

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <cstdio>

namespace {
constexpr int LATO = 32;
constexpr int MISURE[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The sixteen colours of the classic VGA palette; the icon uses only these.
constexpr QRgb VGA[] = {0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080,
                        0xff008080, 0xffc0c0c0, 0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
                        0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};
enum Colore { nero = 0, verdeScuro = 2, blu = 4, grigio = 8, verde = 10, bianco = 15 };

struct Rettangolo {
    int x, y, larghezza, altezza;
    Colore colore;
};

// A slip: white paper with a blue header, lines for the fields and a green banner. Later
// rectangles cover earlier ones.
constexpr Rettangolo DISEGNO[] = {
    {1, 5, 30, 22, nero},       {2, 6, 28, 20, bianco}, {2, 6, 28, 4, blu},
    {4, 12, 11, 2, grigio},     {18, 12, 10, 2, nero},  {4, 16, 24, 1, grigio},
    {4, 19, 24, 1, grigio},     {4, 22, 14, 1, grigio}, {20, 20, 8, 5, verde},
    {21, 21, 6, 3, verdeScuro},
};

// From 32 pixels up every edge falls on a whole pixel, so the icon stays sharp (each unit of the
// grid is at least one pixel); the smaller icons are the drawing scaled down, smoothed.
QImage disegna(int lato) {
    QImage img(lato, lato, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const double scala = double(lato) / LATO;
    if (scala < 1)
        p.setRenderHint(QPainter::Antialiasing);
    for (const Rettangolo& r : DISEGNO) {
        QRectF area(r.x * scala, r.y * scala, r.larghezza * scala, r.altezza * scala);
        if (scala >= 1)
            area = QRectF(QPointF(qRound(area.left()), qRound(area.top())),
                          QPointF(qRound(area.right()), qRound(area.bottom())));
        p.fillRect(area, QColor::fromRgb(VGA[r.colore]));
    }
    return img;
}

QString svg() {
    QString testo;
    QTextStream s(&testo);
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << LATO << "\" height=\"" << LATO
      << "\" viewBox=\"0 0 " << LATO << ' ' << LATO << "\">\n";
    for (const Rettangolo& r : DISEGNO)
        s << "  <rect x=\"" << r.x << "\" y=\"" << r.y << "\" width=\"" << r.larghezza
          << "\" height=\"" << r.altezza << "\" fill=\"" << QColor::fromRgb(VGA[r.colore]).name()
          << "\"/>\n";
    s << "</svg>\n";
    return testo;
}

QByteArray leggi(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool scrivi(const QString& percorso, const QByteArray& dati) {
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dati) == dati.size() &&
           f.flush();
}

// The raw pixels, row after row, as the program loads them.
QByteArray grezzo(const QImage& img) {
    QByteArray dati;
    for (int y = 0; y < img.height(); ++y)
        dati.append(reinterpret_cast<const char*>(img.constScanLine(y)), img.width() * 4);
    return dati;
}
} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool verifica = argc == 4 && QByteArray(argv[1]) == "--verifica";
    if (argc != 3 && !verifica) {
        std::fprintf(stderr, "uso: genera_icona [--verifica] <cartella dell'icona della finestra> "
                             "<cartella delle icone del desktop>\n");
        return 2;
    }
    const QString finestra = QString::fromLocal8Bit(argv[argc - 2]) + QLatin1Char('/');
    const QString desktop = QString::fromLocal8Bit(argv[argc - 1]) + QLatin1Char('/');

    // On the 32 x 32 grid every rectangle falls on whole pixels: the window icon keeps to the
    // palette exactly.
    const QList<std::pair<QString, QByteArray>> file = {
        {finestra + QStringLiteral("tarvessi.argb"), grezzo(disegna(LATO))},
        {finestra + QStringLiteral("tarvessi@2x.argb"), grezzo(disegna(2 * LATO))},
        {desktop + QStringLiteral("tarvessi.svg"), svg().toUtf8()},
    };
    QStringList diversi;
    bool ok = true;
    for (const auto& [percorso, dati] : file) {
        if (verifica && leggi(percorso) != dati)
            diversi << percorso;
        else if (!verifica)
            ok = ok && scrivi(percorso, dati);
    }
    for (int lato : MISURE) {
        const QString percorso = desktop + QStringLiteral("tarvessi-%1.png").arg(lato);
        const QImage img = disegna(lato);
        if (verifica && QImage(percorso).convertToFormat(QImage::Format_ARGB32) != img)
            diversi << percorso;
        else if (!verifica)
            ok = ok && img.save(percorso);
    }
    if (!diversi.isEmpty()) {
        std::fprintf(stderr,
                     "genera_icona: da ridisegnare (cmake --build build --target "
                     "rigenera_icona): %s\n",
                     qPrintable(diversi.join(QStringLiteral(", "))));
        return 1;
    }
    if (!ok) {
        std::fprintf(stderr, "genera_icona: impossibile scrivere in %s o in %s\n", argv[argc - 2],
                     argv[argc - 1]);
        return 1;
    }
    return 0;
}
