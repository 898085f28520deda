// Start-up of Tarvessi against a bare Qt window, on the same platform in the same run.
//
//   bench_avvio [runs]       (default 15; run it under xvfb-run, or with QT_QPA_PLATFORM set)
//
// Each start-up is a process of its own (this program again, with --nudo, --testo or
// --tarvessi), so its peak memory is its own. The time is taken from starting the process until
// the process reports its window shown and the event loop idle; the peak memory (VmHWM) is read
// at that moment. All three load the same libraries: the difference is the work after main().
// Tarvessi starts in a scratch data folder holding the shipped municipality list.

#include "app/applicazione.h"
#include "app/frmmdi.h"
#include "ui/dialoghiqt.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
long piccoMemoriaKb() {
    QFile stato(QStringLiteral("/proc/self/status"));
    if (!stato.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& riga : stato.readAll().split('\n'))
        if (riga.startsWith("VmHWM:"))
            return riga.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

// Waits until `w` is on screen, lets the event loop drain, reports, and ends the process.
int quandoInattivo(QApplication& app, QWidget& w) {
    while (!(w.windowHandle() && w.windowHandle()->isExposed()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QTimer::singleShot(0, &app, [&] {
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        std::printf("pronto %ld %.3f\n", piccoMemoriaKb(), cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6);
        std::fflush(stdout);
        w.close();
        app.quit();
    });
    return app.exec();
}

int figlioNudo(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget w;
    w.resize(1011, 740);
    w.show();
    return quandoInattivo(app, w);
}

// The bare window with one line of text: what drawing any text costs a Qt program (the font
// system starts), shown beside the other two so the figures can be read.
int figlioTesto(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel w(QStringLiteral("Tarvessi"));
    w.resize(1011, 740);
    w.show();
    return quandoInattivo(app, w);
}

int figlioTarvessi(int argc, char* argv[]) {
    QApplication app(argc, argv);
    preparaApplicazione(app);
    DialoghiQt dialoghi;
    FrmMDI w(dialoghi);
    if (!w.avvia())
        return 1;
    return quandoInattivo(app, w);
}

struct Misura {
    double ms;    // wall clock, from starting the process
    double msCpu; // processor time of the process, less disturbed by a busy machine
    long kb;
};

bool misura(const QString& modo, const QString& cartella, Misura& m) {
    QProcess p;
    p.setWorkingDirectory(cartella);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationFilePath(), {modo});
    QByteArray uscita;
    while (!uscita.contains('\n') && p.waitForReadyRead(30000))
        uscita += p.readAllStandardOutput();
    m.ms = double(t.nsecsElapsed()) / 1e6;
    p.waitForFinished(30000);
    const QList<QByteArray> parti = uscita.trimmed().split(' ');
    if (parti.size() != 3 || parti[0] != "pronto")
        return false;
    m.kb = parti[1].toLong();
    m.msCpu = parti[2].toDouble();
    return true;
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
} // namespace

int main(int argc, char* argv[]) {
    if (argc == 2 && QByteArray(argv[1]) == "--nudo")
        return figlioNudo(argc, argv);
    if (argc == 2 && QByteArray(argv[1]) == "--testo")
        return figlioTesto(argc, argv);
    if (argc == 2 && QByteArray(argv[1]) == "--tarvessi")
        return figlioTarvessi(argc, argv);

    QCoreApplication app(argc, argv);
    const int giri = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 15;
    QTemporaryDir dati;
    if (!QFile::copy(QStringLiteral(TARVESSI_DATA_DIR "/lista"), dati.filePath("lista"))) {
        std::fprintf(stderr, "bench_avvio: manca %s/lista\n", TARVESSI_DATA_DIR);
        return 1;
    }

    const QStringList modi = {QStringLiteral("--nudo"), QStringLiteral("--testo"),
                              QStringLiteral("--tarvessi")};
    std::vector<std::vector<double>> tempi(3), cpu(3), picchi(3);
    // One warm-up of each fills the file cache, then the three alternate.
    for (int giro = -1; giro < giri; ++giro) {
        for (int k = 0; k < 3; ++k) {
            Misura m{};
            if (!misura(modi[k], dati.path(), m)) {
                std::fprintf(stderr, "bench_avvio: l'avvio %s non ha risposto\n",
                             modi[k].toUtf8().constData());
                return 1;
            }
            if (giro >= 0) {
                tempi[k].push_back(m.ms);
                cpu[k].push_back(m.msCpu);
                picchi[k].push_back(double(m.kb) / 1024);
            }
        }
    }

    const char* nomi[] = {"finestra Qt nuda", "finestra con una riga di testo", "Tarvessi"};
    std::printf("piattaforma: %s, %d giri, mediane\n",
                qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("xcb")).toUtf8().constData(),
                giri);
    for (int k = 0; k < 3; ++k)
        std::printf("%-32s %7.1f ms (processore %6.1f ms)  picco %6.1f MB\n", nomi[k],
                    mediana(tempi[k]), mediana(cpu[k]), mediana(picchi[k]));
    const double tn = mediana(tempi[0]), tt = mediana(tempi[2]);
    const double cn = mediana(cpu[0]), ct = mediana(cpu[2]);
    const double mn = mediana(picchi[0]), mt = mediana(picchi[2]);
    std::printf("Tarvessi / finestra nuda: tempo x%.2f (processore x%.2f; obiettivo 1.30), "
                "memoria +%.1f MB (obiettivo 15)\n",
                tt / tn, ct / cn, mt - mn);
    return tt / tn <= 1.3 && mt - mn <= 15 ? 0 : 2;
}
