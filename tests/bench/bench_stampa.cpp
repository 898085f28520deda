// How long printing a slip takes against the part no print can avoid: each page produced as a
// PDF through the real page (picture painted, every item, the document ended), against decoding
// its slip picture and painting it alone on the same kind of page, as a PDF printer does it by
// default. Rounds alternate so both see the same machine; the medians are compared. Also the
// size of the page's PDF against its JPEG picture. Exit status 1 when a page takes more than
// 1.2 times its picture alone or its PDF is larger than 0.6 times the picture's file.

#include "../stampa/compilato.h"
#include "print/stampa.h"
#include "print/stampanteqt.h"
#include "storage/percorsi.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// The tests' slip with an everyday amount.
Versamento slip() {
    Versamento v = compilato();
    v[Campo::importo] = QStringLiteral("1234,50");
    v[Campo::importoLettere] = QStringLiteral("milleduecentotrentaquattro/50");
    return v;
}

void suPdf(QPrinter& p, const QString& file) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(file);
}

double pagina(const Impaginazione& imp, const QString& file) {
    QElapsedTimer t;
    t.start();
    QPrinter p(QPrinter::HighResolution);
    suPdf(p, file);
    StampanteQt s(p, QStringLiteral("prova"));
    if (stampaBollettino(s, imp, slip()).tipo != EsitoStampa::stampato)
        std::exit(2);
    return t.nsecsElapsed() / 1e6;
}

double figuraSola(const Impaginazione& imp, const QString& file) {
    QElapsedTimer t;
    t.start();
    QPrinter p(QPrinter::HighResolution);
    suPdf(p, file);
    p.setPageSize(
        QPageSize(imp.formatoCarta == Stampante::CARTA_A3 ? QPageSize::A3 : QPageSize::A4));
    p.setPageOrientation(QPageLayout::Landscape);
    p.setFullPage(true);
    p.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    p.setResolution(StampanteQt::RISOLUZIONE);
    QImage figura;
    if (!leggiFigura(percorsoFile(imp.nomeFigura), figura))
        std::exit(2);
    QPainter g(&p);
    const double k = p.resolution() / 25.4;
    g.drawImage(QRectF(0, 0, imp.larghezza * k, imp.altezza * k), figura);
    g.end();
    return t.nsecsElapsed() / 1e6;
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    impostaPercorsoDati(QStringLiteral(TARVESSI_DATA_DIR));
    QTemporaryDir dir;
    const int giri = 9;
    bool entro = true;
    for (const auto& [nome, imp] : {std::pair<const char*, const Impaginazione*>{
                                        "una ricevuta (A4)", &impaginazioneUnaRicevuta()},
                                    {"due ricevute (A3)", &impaginazioneDueRicevute()}}) {
        pagina(*imp, dir.filePath(QStringLiteral("riscaldamento.pdf")));
        std::vector<double> tp, tf;
        for (int i = 0; i < giri; ++i) {
            tp.push_back(pagina(*imp, dir.filePath(QStringLiteral("pagina.pdf"))));
            tf.push_back(figuraSola(*imp, dir.filePath(QStringLiteral("figura.pdf"))));
        }
        const double p = mediana(tp), f = mediana(tf);
        const double kbPdf = QFileInfo(dir.filePath(QStringLiteral("pagina.pdf"))).size() / 1024.0;
        const double kbJpeg = QFileInfo(percorsoFile(imp->nomeFigura)).size() / 1024.0;
        std::printf("%-20s pagina %7.1f ms   figura sola %7.1f ms   rapporto %.3f   "
                    "PDF %6.0f KB   JPEG %6.0f KB   rapporto %.2f\n",
                    nome, p, f, p / f, kbPdf, kbJpeg, kbPdf / kbJpeg);
        entro = entro && p / f <= 1.2 && kbPdf / kbJpeg <= 0.6;
    }
    return entro ? 0 : 1;
}
