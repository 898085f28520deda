// Prints the sample slip of the print tests in both forms to PDF files, through the program's
// real page on a QPrinter, for the pictures in docs/ (scripts/immagini-stampa.sh).
//
//   stampa_esempio <data folder> <output folder>

#include "print/stampa.h"
#include "print/stampanteqt.h"
#include "stampa/compilato.h"
#include "storage/percorsi.h"

#include <QApplication>
#include <QPrinter>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s <cartella dati> <cartella di uscita>\n", argv[0]);
        return 2;
    }
    impostaPercorsoDati(QString::fromLocal8Bit(argv[1]));
    const QString uscita = QString::fromLocal8Bit(argv[2]);
    // The tests' slip carries the longest amount, whose words run past a receipt of the
    // two-receipt form; the pictures show an everyday one.
    Versamento v = compilato();
    v[Campo::importo] = QStringLiteral("1234,50");
    v[Campo::importoLettere] = QStringLiteral("milleduecentotrentaquattro/50");
    const struct {
        const Impaginazione& imp;
        const char* file;
    } stampe[] = {{impaginazioneUnaRicevuta(), "/stampa1.pdf"},
                  {impaginazioneDueRicevute(), "/stampa2.pdf"}};
    for (const auto& s : stampe) {
        QPrinter stampante(QPrinter::HighResolution);
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(uscita + QLatin1String(s.file));
        stampante.setPageSize(QPageSize(QPageSize::A4));
        StampanteQt pagina(stampante, QStringLiteral("Bollettino"));
        const EsitoStampa e = stampaBollettino(pagina, s.imp, v);
        if (e.tipo != EsitoStampa::stampato) {
            std::fprintf(stderr, "%s\n", qPrintable(e.messaggio));
            return 1;
        }
        std::printf("%s\n", qPrintable(stampante.outputFileName()));
    }
    return 0;
}
