// Prints the sample slip of the print tests in both forms to PDF files, through the program's
// real page on a QPrinter, for the pictures in docs/ (scripts/immagini-stampa.sh); and, to look
// at, the same slip for a pre-printed form, the calibration test page of each form and a batch
// of three payers.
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
    auto suPdf = [&](const char* file, const auto& stampa) {
        QPrinter stampante(QPrinter::HighResolution);
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(uscita + QLatin1String(file));
        stampante.setPageSize(QPageSize(QPageSize::A4));
        StampanteQt pagina(stampante, QStringLiteral("Bollettino"));
        const EsitoStampa e = stampa(pagina);
        if (e.tipo != EsitoStampa::stampato) {
            std::fprintf(stderr, "%s\n", qPrintable(e.messaggio));
            return false;
        }
        std::printf("%s\n", qPrintable(stampante.outputFileName()));
        return true;
    };
    for (const auto& s : stampe)
        if (!suPdf(s.file, [&](Stampante& p) { return stampaBollettino(p, s.imp, v); }))
            return 1;
    const std::vector<Soggetto> soci = {
        {QStringLiteral("BIANCHI"), QStringLiteral("ANNA"), QStringLiteral("CORSO ITALIA 22"),
         QStringLiteral("20122"), QStringLiteral("MILANO")},
        {QStringLiteral("DELLA ROVERE BONCOMPAGNI"), QStringLiteral("MARIA VITTORIA"),
         QStringLiteral("PIAZZA NAVONA 3"), QStringLiteral("00186"), QStringLiteral("ROMA")},
        {QStringLiteral("ZANETTI"), QStringLiteral("LUCA"), QStringLiteral("VIA ROMA 1"),
         QStringLiteral("38122"), QStringLiteral("TRENTO")}};
    const bool ok =
        suPdf("/prestampato1.pdf",
              [&](Stampante& p) {
                  return stampaBollettino(p, impaginazioneUnaRicevuta(), v, {true, 0, 0});
              }) &&
        suPdf("/prova1.pdf",
              [&](Stampante& p) {
                  return stampaProvaCalibrazione(p, impaginazioneUnaRicevuta(), {true, 1.5, -0.8});
              }) &&
        suPdf("/prova2.pdf",
              [&](Stampante& p) {
                  return stampaProvaCalibrazione(p, impaginazioneDueRicevute(), {true, 0, 0});
              }) &&
        suPdf("/lotto1.pdf", [&](Stampante& p) {
            return stampaPerSoggetti(p, impaginazioneUnaRicevuta(), v, soci, {});
        });
    return ok ? 0 : 1;
}
