// Start-up of Tarvessi against two anchors, in one run, the runs of all of them interleaved:
//   - a bare Qt window: what any Qt program costs;
//   - a plain window holding the same number and kinds of widgets as Tarvessi's main window,
//     in one font and with no data (no pictures, empty lists): what this form costs in Qt;
//   - the same plain window in the same fonts as Tarvessi's (read off Tarvessi's window): the
//     anchor of the start-up target, what the form costs in Qt with the fonts it shows;
//   - Tarvessi with empty archives, and with three archives of 32767 entries each.
//
//   bench_avvio [runs]       (default 15)
//
// The offscreen platform always, on a 1920 × 1080 screen; the X11 one too when DISPLAY is set
// (run it under `xvfb-run -s "-screen 0 1920x1080x24"`): every window fits its screen whole, so
// that none is shrunk to fit while another is not.
// Each start-up is a process of its own, so its peak memory is its own: the two anchors are
// finestre_confronto (a program linked with Qt Widgets alone), Tarvessi is this program again
// with --tarvessi (linked as the program is). Two moments are taken from starting the process:
// the first paint of the main window (the paint pass done) and idle (the event loop about to
// wait with the window painted); the peak memory (VmHWM) and the processor time at idle.
// Tarvessi starts in a scratch data folder holding the shipped municipality list.
// With --inventario a window lists its widgets by kind and its fonts; the run checks that the
// plain windows' widgets, and the fonts of the one with Tarvessi's fonts, are Tarvessi's before
// it measures.

#include "app/applicazione.h"
#include "app/frmmdi.h"
#include "archivipieni.h"
#include "avvio/misuraavvio.h"
#include "ui/dialoghiqt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using misuraavvio::adessoMs;
using misuraavvio::esegui;

namespace {

int figlioTarvessi(QApplication& app, bool soloInventario) {
    preparaApplicazione(app);
    DialoghiQt dialoghi;
    FrmMDI w(dialoghi);
    if (!w.avvia())
        return 1;
    return esegui(app, w, soloInventario);
}

struct Misura {
    double dipinto; // ms from starting the process to the first paint done
    double inattivo;
    double cpu;
    double mb;
};

// The anchors are another program, linked with Qt Widgets alone; Tarvessi is this one, linked
// as the program is.
QString programmaPer(const QString& modo) {
    return modo == QStringLiteral("--tarvessi")
               ? QCoreApplication::applicationFilePath()
               : QCoreApplication::applicationDirPath() + QStringLiteral("/finestre_confronto");
}

QString risposta(const QString& piattaforma, const QString& modo, const QString& cartella,
                 const QStringList& argomenti, double& partenza) {
    QProcess p;
    p.setWorkingDirectory(cartella);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), piattaforma);
    p.setProcessEnvironment(ambiente);
    partenza = adessoMs(CLOCK_MONOTONIC);
    p.start(programmaPer(modo), QStringList{modo} + argomenti);
    QByteArray uscita;
    while (!uscita.contains('\n') && p.waitForReadyRead(30000))
        uscita += p.readAllStandardOutput();
    p.waitForFinished(30000);
    uscita += p.readAllStandardOutput();
    return QString::fromUtf8(uscita.trimmed());
}

bool misura(const QString& piattaforma, const QString& modo, const QStringList& argomenti,
            const QString& cartella, Misura& m) {
    double partenza = 0;
    const QStringList parti =
        risposta(piattaforma, modo, cartella, argomenti, partenza).split(QLatin1Char(' '));
    if (parti.size() != 5 || parti[0] != "pronto")
        return false;
    m.dipinto = parti[1].toDouble() - partenza;
    m.inattivo = parti[2].toDouble() - partenza;
    m.mb = parti[3].toDouble() / 1024;
    m.cpu = parti[4].toDouble();
    return true;
}

double minimo(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Serie {
    std::vector<double> dipinto, inattivo, cpu, mb;
    void aggiungi(const Misura& m) {
        dipinto.push_back(m.dipinto);
        inattivo.push_back(m.inattivo);
        cpu.push_back(m.cpu);
        mb.push_back(m.mb);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc >= 2 && QByteArray(argv[1]) == "--tarvessi") {
        QApplication app(argc, argv);
        return figlioTarvessi(app, argc > 2 && QByteArray(argv[2]) == "--inventario");
    }

    QCoreApplication app(argc, argv);
    const int giri = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 15;
    QTemporaryDir vuota, piena;
    for (const QTemporaryDir* d : {&vuota, &piena})
        if (!QFile::copy(QStringLiteral(TARVESSI_DATA_DIR "/lista"), d->filePath("lista"))) {
            std::fprintf(stderr, "bench_avvio: manca %s/lista\n", TARVESSI_DATA_DIR);
            return 1;
        }
    QDir::setCurrent(piena.path());
    preparaArchiviPieni();

    // The offscreen screen: as large as an ordinary desktop's.
    QFile schermo(vuota.filePath(QStringLiteral("schermo.json")));
    if (!schermo.open(QIODevice::WriteOnly) ||
        schermo.write(R"({"screens": [{"name": "schermo", "x": 0, "y": 0, "width": 1920,
                          "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") <
            0) {
        std::fprintf(stderr, "bench_avvio: non posso scrivere %s\n",
                     qPrintable(schermo.fileName()));
        return 1;
    }
    schermo.close();
    const QString fuoriSchermo = QStringLiteral("offscreen:configfile=") + schermo.fileName();

    double partenza = 0;
    const QStringList inventarioTarvessi = risposta(fuoriSchermo, QStringLiteral("--tarvessi"),
                                                    vuota.path(), {"--inventario"}, partenza)
                                               .split(QLatin1Char('\n'));
    if (inventarioTarvessi.size() != 2) {
        std::fprintf(stderr, "bench_avvio: Tarvessi non ha elencato i suoi widget\n");
        return 1;
    }
    const QString caratteriTarvessi = inventarioTarvessi[1];

    struct Caso {
        const char* nome;
        QString modo;
        QStringList argomenti;
        QString cartella;
    };
    const std::vector<Caso> casi = {
        {"finestra Qt nuda", QStringLiteral("--nudo"), {}, vuota.path()},
        {"finestra semplice, un carattere", QStringLiteral("--semplice"), {}, vuota.path()},
        {"finestra semplice, stessi caratteri",
         QStringLiteral("--semplice"),
         {QStringLiteral("--caratteri"), caratteriTarvessi},
         vuota.path()},
        {"Tarvessi, archivi vuoti", QStringLiteral("--tarvessi"), {}, vuota.path()},
        {"Tarvessi, tre archivi di 32767", QStringLiteral("--tarvessi"), {}, piena.path()}};
    QStringList piattaforme = {fuoriSchermo};
    QStringList nomiPiattaforme = {QStringLiteral("offscreen 1920x1080")};
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        piattaforme << QStringLiteral("xcb");
        nomiPiattaforme << QStringLiteral("xcb (X11)");
    }

    std::printf("widget di Tarvessi:   %s\n", qPrintable(inventarioTarvessi[0]));
    std::printf("caratteri di Tarvessi (%lld): %s\n",
                caratteriTarvessi.count(QLatin1Char('|')) + 1LL, qPrintable(caratteriTarvessi));
    for (std::size_t k : {std::size_t(1), std::size_t(2)}) {
        const QStringList inventario =
            risposta(fuoriSchermo, casi[k].modo, vuota.path(),
                     casi[k].argomenti + QStringList{QStringLiteral("--inventario")}, partenza)
                .split(QLatin1Char('\n'));
        if (inventario.value(0) != inventarioTarvessi[0])
            std::printf("ATTENZIONE, la %s ha i widget: %s\n", casi[k].nome,
                        qPrintable(inventario.value(0)));
        if (k == 2 && inventario.value(1) != caratteriTarvessi)
            std::printf("ATTENZIONE, la %s ha i caratteri: %s\n", casi[k].nome,
                        qPrintable(inventario.value(1)));
    }

    std::vector<std::vector<Serie>> serie(std::size_t(piattaforme.size()),
                                          std::vector<Serie>(casi.size()));
    // One warm-up round fills the file cache, then every case on every platform in turn.
    for (int giro = -1; giro < giri; ++giro)
        for (int p = 0; p < piattaforme.size(); ++p)
            for (std::size_t k = 0; k < casi.size(); ++k) {
                Misura m{};
                if (!misura(piattaforme[p], casi[k].modo, casi[k].argomenti, casi[k].cartella, m)) {
                    std::fprintf(stderr, "bench_avvio: %s (%s) non ha risposto\n", casi[k].nome,
                                 qPrintable(nomiPiattaforme[p]));
                    return 1;
                }
                if (giro >= 0)
                    serie[std::size_t(p)][k].aggiungi(m);
            }

    // The median of each case, and its fastest round: on a machine whose speed swings (a
    // shared virtual machine) the fastest rounds are the ones least disturbed, and they are
    // taken at once for every case, the rounds being interleaved.
    std::printf("%d giri; tempi dall'avvio del processo, mediana (minimo)\n", giri);
    for (int p = 0; p < piattaforme.size(); ++p) {
        const std::vector<Serie>& s = serie[std::size_t(p)];
        std::printf("\npiattaforma %-24s%22s %19s %19s %9s\n", qPrintable(nomiPiattaforme[p]),
                    "primo disegno", "inattivo", "processore", "picco");
        for (std::size_t k = 0; k < casi.size(); ++k)
            std::printf("  %-34s %6.1f (%5.1f) ms %6.1f (%5.1f) ms %6.1f (%5.1f) ms %7.1f MB\n",
                        casi[k].nome, mediana(s[k].dipinto), minimo(s[k].dipinto),
                        mediana(s[k].inattivo), minimo(s[k].inattivo), mediana(s[k].cpu),
                        minimo(s[k].cpu), mediana(s[k].mb));
        const auto rapporto = [&s](std::size_t a, std::size_t b, auto campo) {
            return mediana(s[a].*campo) / mediana(s[b].*campo);
        };
        const auto rapportoMinimi = [&s](std::size_t a, std::size_t b, auto campo) {
            return minimo(s[a].*campo) / minimo(s[b].*campo);
        };
        const auto differenza = [&s](std::size_t a, std::size_t b) {
            return mediana(s[a].mb) - mediana(s[b].mb);
        };
        std::printf("  Tarvessi / stessi caratteri:  inattivo x%.2f (x%.2f), primo disegno x%.2f, "
                    "processore x%.2f (x%.2f), memoria %+.1f MB\n",
                    rapporto(3, 2, &Serie::inattivo), rapportoMinimi(3, 2, &Serie::inattivo),
                    rapporto(3, 2, &Serie::dipinto), rapporto(3, 2, &Serie::cpu),
                    rapportoMinimi(3, 2, &Serie::cpu), differenza(3, 2));
        std::printf("  Tarvessi / un carattere:      inattivo x%.2f (x%.2f), primo disegno x%.2f, "
                    "memoria %+.1f MB\n",
                    rapporto(3, 1, &Serie::inattivo), rapportoMinimi(3, 1, &Serie::inattivo),
                    rapporto(3, 1, &Serie::dipinto), differenza(3, 1));
        std::printf("  Tarvessi / finestra nuda:     inattivo x%.2f (x%.2f), primo disegno x%.2f, "
                    "memoria %+.1f MB\n",
                    rapporto(3, 0, &Serie::inattivo), rapportoMinimi(3, 0, &Serie::inattivo),
                    rapporto(3, 0, &Serie::dipinto), differenza(3, 0));
        std::printf("  archivi pieni / vuoti:        inattivo x%.2f (x%.2f), processore x%.2f "
                    "(x%.2f), memoria %+.1f MB\n",
                    rapporto(4, 3, &Serie::inattivo), rapportoMinimi(4, 3, &Serie::inattivo),
                    rapporto(4, 3, &Serie::cpu), rapportoMinimi(4, 3, &Serie::cpu),
                    differenza(4, 3));
    }
    return 0;
}
