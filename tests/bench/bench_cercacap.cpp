// Times the postal-code finder over the shipped "lista": filling the province list at start-up
// and one province choice (the largest province, TO, 312 names). Each must stay within 2 ms.
// Prints the first run (cold: the Italian collator is opened there) and the median, 95th
// percentile and worst of the following runs; the median is judged, a slow first run flagged.
#include "slip/cercacap_ui.h"
#include "slip/frminf.h"
#include "storage/comuni.h"
#include "storage/percorsi.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int giri = 200;
constexpr double limiteMs = 2.0;

bool misura(const char* nome, const std::function<void()>& passo) {
    std::vector<double> ms;
    for (int i = 0; i <= giri; ++i) {
        QElapsedTimer t;
        t.start();
        passo();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double primo = ms.front();
    std::vector<double> altri(ms.begin() + 1, ms.end());
    std::sort(altri.begin(), altri.end());
    const double mediana = altri[altri.size() / 2];
    const double p95 = altri[altri.size() * 95 / 100];
    // Only the median is judged. The first run and the worst are printed, a slow first run
    // flagged: one run on a shared two-core machine can measure the scheduler, not the code, and
    // must not stop tutti.sh.
    const bool ok = mediana <= limiteMs;
    const char* giudizio = !ok ? "OLTRE 2 ms" : primo > limiteMs ? "ok (primo oltre 2 ms)" : "ok";
    std::printf("%-34s primo %.3f ms  mediana %.3f ms  p95 %.3f ms  peggiore %.3f ms  %s\n", nome,
                primo, mediana, p95, altri.back(), giudizio);
    return ok;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !QFile::copy(QStringLiteral(TARVESSI_DATA_DIR "/lista"),
                                       dir.filePath(QStringLiteral("lista"))))
        return 2;

    // The slip form is built by hand, not by start-up, so that the first caricaProvince is the
    // program's first: the one that also opens the Italian collator.
    impostaPercorsoDati(dir.path());
    if (!caricaComuni())
        return 2;
    QLabel stato;
    FrmINF inf(&stato);
    collegaCercaCap(inf);

    QComboBox* province = inf.province();
    QComboBox* comuni = inf.comuni();
    bool ok = misura("caricaProvince", [&] { caricaProvince(inf); });
    const int to = province->findText(QStringLiteral("TO"));
    if (to < 0)
        return 2;
    ok &= misura("scelta della provincia TO", [&] { emit province->activated(to); });
    std::printf("comuni in TO: %d\n", comuni->count());
    const int ultimo = comuni->count() - 1;
    ok &= misura("scelta del comune (ultimo di TO)", [&] { emit comuni->activated(ultimo); });
    return ok ? 0 : 1;
}
