// A slip for every payer, to one PDF file through the real page: 1, 100 and 1000 pages, each
// run in a process of its own (after one page to warm it up) so that its peak memory is its own.
// Reports the time of the whole batch, what each page after the first costs, the peak resident
// memory and the file's size. Exit status 1 when 1000 pages take more than 50 MB above one page, or
// when the file does not hold the slip picture once: with the picture on every page 1000 pages
// would be about 1000 times one page; with it once, one page and 1000 pages of text (about 2 KB
// each, some 18 times one page). The limit is 100 times.
//
//   bench_perogni            runs the three batches and prints the table
//   bench_perogni <pages>    one batch (the child process)

#include "../stampa/compilato.h"
#include "print/stampa.h"
#include "print/stampanteqt.h"
#include "storage/percorsi.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {
long piccoKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& riga : f.readAll().split('\n'))
        if (riga.startsWith("VmHWM:"))
            return riga.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

int lotto(int pagine, const QString& pdf, bool scrivi) {
    std::vector<Soggetto> soggetti;
    for (int i = 0; i < pagine; ++i)
        soggetti.push_back({QStringLiteral("COGNOME%1").arg(i), QStringLiteral("NOME"),
                            QStringLiteral("VIA ROMA %1").arg(i), QStringLiteral("00100"),
                            QStringLiteral("ROMA")});
    Versamento v = compilato();
    v[Campo::importo] = QStringLiteral("25,00");
    v[Campo::importoLettere] = QStringLiteral("venticinque/00");
    QPrinter p(QPrinter::HighResolution);
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
    // From here on: making the printer object asks CUPS about the system's printers, which is
    // no part of printing the pages.
    QElapsedTimer t;
    t.start();
    StampanteQt s(p, QStringLiteral("Bollettini ad una ricevuta"));
    const EsitoStampa e = stampaPerSoggetti(s, impaginazioneUnaRicevuta(), v, soggetti, {});
    if (e.tipo != EsitoStampa::stampato) {
        std::fprintf(stderr, "%s\n", qPrintable(e.messaggio));
        return 2;
    }
    if (scrivi)
        std::printf("%lld %ld %lld\n", static_cast<long long>(t.nsecsElapsed() / 1000), piccoKiB(),
                    static_cast<long long>(QFileInfo(pdf).size()));
    return 0;
}

struct Misura {
    double ms = 0;
    double piccoMB = 0;
    double fileMB = 0;
};

Misura misura(int pagine, const QString& pdf) {
    QProcess figlio;
    figlio.start(QCoreApplication::applicationFilePath(), {QString::number(pagine), pdf});
    figlio.waitForFinished(-1);
    const QList<QByteArray> v = figlio.readAllStandardOutput().trimmed().split(' ');
    if (figlio.exitCode() != 0 || v.size() != 3)
        std::exit(2);
    return {v[0].toDouble() / 1000, v[1].toDouble() / 1024, v[2].toDouble() / (1024 * 1024)};
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    impostaPercorsoDati(QStringLiteral(TARVESSI_DATA_DIR));
    if (argc == 3) {
        // One page first, to another file, so that the font system's start is not counted as
        // the cost of the batch's first page.
        const QString pdf = QString::fromLocal8Bit(argv[2]);
        if (const int e = lotto(1, pdf + QStringLiteral(".caldo"), false); e != 0)
            return e;
        return lotto(QString::fromLocal8Bit(argv[1]).toInt(), pdf, true);
    }

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("lotto.pdf"));
    misura(1, pdf); // warms the disk cache and the font cache
    const Misura uno = misura(1, pdf);
    const Misura cento = misura(100, pdf);
    const Misura mille = misura(1000, pdf);
    std::printf("pagine  tempo (ms)  per pagina dopo la prima (ms)  picco (MB)  file (MB)\n");
    for (const auto& [n, m] : {std::pair{1, uno}, {100, cento}, {1000, mille}})
        std::printf("%6d  %10.0f  %29.2f  %10.1f  %9.3f\n", n, m.ms,
                    n > 1 ? (m.ms - uno.ms) / (n - 1) : 0.0, m.piccoMB, m.fileMB);
    const bool memoria = mille.piccoMB <= uno.piccoMB + 50;
    const bool figuraUnaVolta = mille.fileMB <= 100 * uno.fileMB;
    std::printf("picco di 1000 pagine %+.1f MB rispetto a una; file di 1000 pagine %.1f volte "
                "quello di una\n",
                mille.piccoMB - uno.piccoMB, mille.fileMB / uno.fileMB);
    return memoria && figuraUnaVolta ? 0 : 1;
}
