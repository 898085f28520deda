// Times of the slip-file commands: a usual slip, the largest file the reader accepts, and a
// 100 MB file of one line that it must give up on early. Run by hand:
//   QT_QPA_PLATFORM=offscreen build/tests/bench_filebollettino
#include "app/frmmdi.h"
#include "dialoghiprova.h"
#include "finestraprova.h"
#include "slip/frminf.h"
#include "slipfiles/filebollettino.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {
// Returns a mean, unlike a median: one timer spans all the calls and the total is divided by
// volte, so 200 calls taking 3,000,000 ns give 3000 / 200 = 15 us. One slow call therefore raises
// the result, and volte must not be 0.
double microsecondi(int volte, const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < volte; ++i)
        f();
    return double(t.nsecsElapsed()) / 1000.0 / volte;
}

Versamento usuale() {
    Versamento v;
    // The texts are matched to the fields by position, so their order must follow that of
    // Versamento::valori, and there must be at least NUM_CAMPI of them or the loop below reads
    // past the array. The seventh is deliberately an empty string.
    const char* valori[] = {
        "12345678", "120,50", "centoventi/50", "Comune di Forlì", "Tributi", "TARI 2024, rata 2",
        "",         "Rossi",  "Mario",         "Via Roma 1",      "47121",   "Forlì"};
    for (int i = 0; i < NUM_CAMPI; ++i)
        v.valori[i] = QString::fromUtf8(valori[i]);
    return v;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString usualeTrv = dir.filePath(QStringLiteral("usuale.trv"));
    const QString massimoTrv = dir.filePath(QStringLiteral("massimo.trv"));
    const QString grandeTrv = dir.filePath(QStringLiteral("grande.trv"));

    const Versamento v = usuale();
    // Saving is timed first because it also leaves behind the file that the next measurement
    // reads.
    std::printf("salvaBollettino, slip usuale:        %8.1f us\n",
                microsecondi(200, [&] { (void)salvaBollettino(usualeTrv, v); }));
    std::printf("leggiBollettino, slip usuale:        %8.1f us\n", microsecondi(2000, [&] {
                    (void)leggiBollettino(usualeTrv, [](Campo, const QString&) {});
                }));

    Versamento massimo;
    // The letter x takes one byte in UTF-8 as in Latin-1, so here the length in characters is also
    // the length in bytes.
    for (auto& valore : massimo.valori)
        valore = QString(MAX_BYTE_VOCE, u'x');
    (void)salvaBollettino(massimoTrv, massimo);
    std::printf(
        "leggiBollettino, 12 x %lld byte:     %8.1f us (%lld byte)\n",
        static_cast<long long>(MAX_BYTE_VOCE),
        microsecondi(20, [&] { (void)leggiBollettino(massimoTrv, [](Campo, const QString&) {}); }),
        static_cast<long long>(QFile(massimoTrv).size()));
    {
        // The inner block destroys f, which flushes and closes the file before the reader opens
        // it.
        QFile f(grandeTrv);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(100 * 1024 * 1024, 'x'));
    }
    std::printf(
        "leggiBollettino, 100 MB senza virgole: %6.1f us (rifiutato)\n",
        microsecondi(20, [&] { (void)leggiBollettino(grandeTrv, [](Campo, const QString&) {}); }));

    // The whole command in the window, labels included.
    QDir::setCurrent(dir.path());
    QFile::copy(QStringLiteral(TARVESSI_DATA_DIR "/lista"), dir.filePath(QStringLiteral("lista")));
    DialoghiProva d;
    FrmMDI w(d);
    w.avvia();
    w.show();
    for (const QString& file : {usualeTrv, massimoTrv}) {
        // Each round adds one path for the one command it triggers. repaint() draws at once,
        // whereas update() would only post an event that no event loop here handles, leaving the
        // drawing outside the measured time.
        const double us = microsecondi(5, [&] {
            d.fileDaAprire << file;
            azioneMenu(w, "mnufcarica")->trigger();
            frmINF(w)->repaint();
        });
        std::printf("Carica bollettino + ridisegno, %s: %8.1f us\n",
                    qPrintable(QFileInfo(file).fileName()), us);
    }
    return 0;
}
