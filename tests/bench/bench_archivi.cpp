// Times the two archive operations that grow with the archives: filling the three lists from
// full archives (32767 entries each) when the slip form loads, and deleting one payer from a
// full archive through its menu command (question, search, rebuild through "canc", counter,
// list). Run: bench_archivi [data folder]; the default is a temporary folder.

#include "app/frmmdi.h"
#include "archives/archivi_ui.h"
#include "archives/archivio.h"
#include "archivipieni.h"
#include "dialoghiprova.h"
#include "finestraprova.h"
#include "slip/frminf.h"
#include "storage/contatori.h"
#include "storage/percorsi.h"

#include "archives/elenco.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Wall-clock time is what the user waits; the processor time of this thread is printed beside
// it because it does not count the time the machine spent on other programs.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Cronometro {
    QElapsedTimer orologio;
    double cpu0 = 0;
    void avvia() {
        cpu0 = cpuMs();
        orologio.start();
    }
};

struct Misure {
    std::vector<double> ms, cpu;
    void aggiungi(const Cronometro& c) {
        ms.push_back(c.orologio.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - c.cpu0);
    }
    static double mediana(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    void stampa(const char* cosa) const {
        std::printf("%-46s wall: min %6.1f median %6.1f max %6.1f ms | cpu: median %6.1f ms (%zu "
                    "runs)\n",
                    cosa, *std::min_element(ms.begin(), ms.end()), mediana(ms),
                    *std::max_element(ms.begin(), ms.end()), mediana(cpu), ms.size());
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir temporanea;
    const QString cartella = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporanea.path();
    Cronometro t;

    // Start-up with empty archives first: what start-up costs without the lists, and the
    // toolkit's own first-time work out of the way.
    QTemporaryDir vuota;
    QDir::setCurrent(vuota.path());
    {
        DialoghiProva dialoghi;
        FrmMDI w(dialoghi);
        t.avvia();
        w.avvia();
        std::printf("start-up (avvia), empty archives:      wall %6.1f ms, cpu %6.1f ms\n",
                    t.orologio.nsecsElapsed() / 1e6, cpuMs() - t.cpu0);
    }

    QDir().mkpath(cartella);
    QDir::setCurrent(cartella);
    preparaArchiviPieni();

    DialoghiProva dialoghi;
    FrmMDI w(dialoghi);
    t.avvia();
    w.avvia(); // start-up fills the lists for the first time
    std::printf("start-up (avvia), three full archives: wall %6.1f ms, cpu %6.1f ms\n",
                t.orologio.nsecsElapsed() / 1e6, cpuMs() - t.cpu0);
    w.resize(1200, 900);
    w.show();
    app.processEvents();
    FrmINF& inf = *frmINF(w);

    Misure carica, disegna;
    for (int giro = 0; giro < 7; ++giro) {
        for (Archivio a : tuttiGliArchivi())
            modelloDi(inf, a)->svuota();
        app.processEvents();
        t.avvia();
        caricaElenchi(inf);
        carica.aggiungi(t);
        t.avvia();
        app.processEvents(); // the views lay the new items out
        disegna.aggiungi(t);
    }
    std::printf("lists: %d payers, %d account holders, %d reasons\n",
                inf.elenco(Archivio::esecutori)->model()->rowCount(),
                inf.elenco(Archivio::intestati)->model()->rowCount(),
                inf.elenco(Archivio::causali)->model()->rowCount());
    carica.stampa("caricaElenchi, three full archives");
    disegna.stampa("  then the first layout of the three views");

    // Delete payers through the menu command, each from a full or nearly full archive: the
    // first record, one in the middle, the last.
    Misure cancella;
    const int posti[] = {1, MAX_VOCI / 2, MAX_VOCI - 3, 2, MAX_VOCI / 3, 100, MAX_VOCI - 10};
    for (int k : posti) {
        QFile f(QDir::currentPath() + NOME_ARCHESECUTORI);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(qint64(k - 1) * 95))
            qFatal("cannot read the payers");
        const QByteArray record = f.read(95);
        f.close();
        inf.impostaCampo(Campo::cognome, QString::fromLatin1(record.left(24)).trimmed());
        inf.impostaCampo(Campo::nome, QString::fromLatin1(record.mid(24, 24)).trimmed());
        const int prima = nEsecutori;
        dialoghi.risposte = {true};
        dialoghi.messaggi.clear();
        t.avvia();
        azioneMenu(w, "mnumesec")->trigger();
        cancella.aggiungi(t);
        if (nEsecutori != prima - 1 || dialoghi.messaggi.size() != 1 ||
            inf.elenco(Archivio::esecutori)->model()->rowCount() != nEsecutori)
            qFatal("deletion of record %d did not happen as expected", k);
        app.processEvents();
    }
    cancella.stampa("delete one payer (menu command) from ~32767");
    return 0;
}
