// Loading the municipality table from the shipped list, against a plain read of the same file.
#include "storage/comuni.h"
#include "storage/percorsi.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Each run gets its own timer, and the result is the sorted element at giri / 2: with 200 runs
// that is index 100, the upper of the two middle values, not their average. giri must be at least
// 1, since an empty vector has no element to return.
template <typename F> double mediana(int giri, F&& f) {
    std::vector<double> tempi;
    for (int i = 0; i < giri; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        tempi.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(tempi.begin(), tempi.end());
    return tempi[tempi.size() / 2];
}
} // namespace

int main(int argc, char** argv) {
    impostaPercorsoDati(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QStringLiteral(TARVESSI_DATA_DIR));
    const int giri = 200;
    qint64 byte = 0;
    // Every run opens and reads the file again, so a slow first read is just one sample of 200 and
    // hardly moves the median. byte stays 0 if no open succeeds.
    const double lettura = mediana(giri, [&] {
        QFile f(percorsoFile(NOME_LISTA));
        if (f.open(QIODevice::ReadOnly))
            byte = f.readAll().size();
    });
    const double carica = mediana(giri, [] { (void)caricaComuni(); });
    std::printf("lista: %lld byte\n", static_cast<long long>(byte));
    std::printf("plain read of the file: %.3f ms (median of %d)\n", lettura, giri);
    std::printf("caricaComuni (tabComuni):  %.3f ms (median of %d)\n", carica, giri);
    return 0;
}
