// Times importing a spreadsheet of 10 000 payers through the import command: reading and
// checking the file, writing the archive aside and renaming it (synced to disk), the counter,
// and the payer list shown again, up to the views having laid the new items out. Once into an
// empty archive, once into one of 20 000 payers where 1 000 rows of the file are already there.
// Also times the export of the result. Run: bench_importa [data folder].

#include "app/frmmdi.h"
#include "archives/archivi_ui.h"
#include "archives/elencocsv_ui.h"
#include "dialoghiprova.h"
#include "finestraprova.h"
#include "slip/frminf.h"
#include "storage/contatori.h"
#include "storage/csv.h"
#include "storage/percorsi.h"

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

const char* const COGNOMI[] = {"Rossi",    "Russo",   "Ferrari", "Esposito", "Bianchi",  "Romano",
                               "Colombo",  "Ricci",   "Marino",  "Greco",    "Bruno",    "Gallo",
                               "Conti",    "De Luca", "Mancini", "Costa",    "Giordano", "Rizzo",
                               "D'Angelo", "Éboli",   "Niccolò", "Sant'Elia"};
const char* const NOMI[] = {"Mario", "Giuseppe", "Anna",  "Maria", "Luca",   "Francesca",
                            "Marco", "Giovanni", "Paola", "Laura", "Andrea", "Chiara"};

// The sheet an association keeps: surname, name, address, postal code, town, and columns of its
// own the import leaves aside. Rows `primo`..`primo + quanti - 1`.
QByteArray foglio(int primo, int quanti) {
    QList<QStringList> righe{
        {"Cognome", "Nome", "Indirizzo", "CAP", "Località", "Quota", "Telefono"}};
    for (int i = primo; i < primo + quanti; ++i)
        righe << QStringList{QString::fromUtf8(COGNOMI[i % std::size(COGNOMI)]) +
                                 QString::number(i),
                             QString::fromUtf8(NOMI[i % std::size(NOMI)]),
                             QStringLiteral("Via Roma, %1").arg(i % 300 + 1),
                             QStringLiteral("%1").arg(10000 + i % 89999, 5, 10, QLatin1Char('0')),
                             QStringLiteral("Città di Castello"),
                             QStringLiteral("20,00"),
                             QStringLiteral("06 %1").arg(i)};
    return scriviCsv(righe);
}

void scrivi(const QString& percorso, const QByteArray& dati) {
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dati) != dati.size())
        qFatal("cannot write %s", qPrintable(percorso));
}

// Wall-clock time is what the user waits; the processor time of this thread is printed beside
// it because it does not count the time the machine spent on other programs.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir temporanea;
    const QString cartella = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporanea.path();
    QDir().mkpath(cartella);
    QDir::setCurrent(cartella);
    const QString csv = cartella + QStringLiteral("/soci.csv");
    const QString base = cartella + QStringLiteral("/base.csv");
    scrivi(csv, foglio(0, 10000));
    scrivi(base, foglio(9000, 20000)); // shares rows 9000..9999 with the sheet

    DialoghiProva dialoghi;
    FrmMDI w(dialoghi);
    w.avvia();
    w.resize(1200, 900);
    w.show();
    app.processEvents();
    FrmINF& inf = *frmINF(w);
    const auto mantieni = [](const PianoImportazione&) { return SceltaImportazione::mantieni; };

    struct Caso {
        const char* nome;
        int prima; // payers in the archive before
    };
    for (const Caso caso : {Caso{"10 000 payers into an empty archive", 0},
                            Caso{"10 000 payers into 20 000 (1 000 already there)", 20000}}) {
        std::vector<double> ms, cpu;
        for (int giro = 0; giro < 7; ++giro) {
            QFile::remove(cartella + NOME_ARCHESECUTORI);
            nEsecutori = 0;
            scriviContatore(RECORD_ESECUTORI, 0);
            if (caso.prima > 0) {
                dialoghi.fileDaAprire << base;
                importaElenco(inf, dialoghi, Archivio::esecutori, mantieni);
            }
            ricaricaElenco(inf, Archivio::esecutori);
            app.processEvents();
            if (nEsecutori != caso.prima)
                qFatal("setting up the archive failed");

            dialoghi.fileDaAprire << csv;
            QElapsedTimer t;
            const double cpu0 = cpuMs();
            t.start();
            importaElenco(inf, dialoghi, Archivio::esecutori, mantieni);
            app.processEvents(); // the view lays the new list out
            ms.push_back(t.nsecsElapsed() / 1e6);
            cpu.push_back(cpuMs() - cpu0);
            const int atteso = caso.prima + (caso.prima ? 9000 : 10000);
            if (nEsecutori != atteso || inf.lstElenco->model()->rowCount() != atteso ||
                !dialoghi.messaggi.isEmpty())
                qFatal("the import did not happen as expected");
        }
        std::printf("%-50s wall: min %6.1f median %6.1f max %6.1f ms | cpu: median %6.1f ms (%zu "
                    "runs)\n",
                    caso.nome, *std::min_element(ms.begin(), ms.end()), mediana(ms),
                    *std::max_element(ms.begin(), ms.end()), mediana(cpu), ms.size());
    }

    // Where the time goes, importing into 20 000 payers again: the plan (read, decode, split,
    // match), the writing (aside, synced, renamed, counter), the list.
    {
        QFile f(csv);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read the sheet");
        const QByteArray dati = f.readAll();
        std::vector<double> piano, scrittura, elenco;
        for (int giro = 0; giro < 7; ++giro) {
            QFile::remove(cartella + NOME_ARCHESECUTORI);
            nEsecutori = 0;
            dialoghi.fileDaAprire << base;
            importaElenco(inf, dialoghi, Archivio::esecutori, mantieni);
            double c = cpuMs();
            PianoImportazione p;
            if (!preparaImportazione(Archivio::esecutori, dati, p))
                qFatal("plan failed");
            piano.push_back(cpuMs() - c);
            c = cpuMs();
            if (eseguiImportazione(p, Doppioni::mantieni).stato != EsitoImportazione::fatta)
                qFatal("import failed");
            scrittura.push_back(cpuMs() - c);
            c = cpuMs();
            ricaricaElenco(inf, Archivio::esecutori);
            app.processEvents();
            elenco.push_back(cpuMs() - c);
        }
        std::printf("  of which (cpu): plan %.1f ms, writing %.1f ms, list %.1f ms (medians)\n",
                    mediana(piano), mediana(scrittura), mediana(elenco));
    }

    std::vector<double> ms;
    for (int giro = 0; giro < 7; ++giro) {
        QElapsedTimer t;
        t.start();
        if (!esportaElencoSu(Archivio::esecutori, cartella + QStringLiteral("/esportato.csv")))
            qFatal("export failed");
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("%-50s wall: median %6.1f ms\n", "export of the 29 000 payers", mediana(ms));
    return 0;
}
