// Times importing a spreadsheet of 10 000 payers through the import command: reading and
// checking the file, writing the archive aside and renaming it (synced to disk), the counter,
// and the payer list shown again, up to the views having laid the new items out. Once into an
// empty archive, once into one of 20 000 payers where 1 000 rows of the file are already there.
// Also times the export of the result. Then the plan of files near the largest an import reads
// (MAX_BYTE_CSV): its time and the peak memory it adds, and the window that shows it.
// Run: bench_importa [data folder].

#include "app/frmmdi.h"
#include "archives/archivi_ui.h"
#include "archives/elencocsv_ui.h"
#include "dialoghiprova.h"
#include "finestraprova.h"
#include "slip/frminf.h"
#include "storage/contatori.h"
#include "storage/csv.h"
#include "storage/disco.h"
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

// The process's peak resident memory so far (VmHWM), in MB; azzeraPicco() starts it again from
// what is resident now.
double piccoMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& riga : f.readAll().split('\n'))
        if (riga.startsWith("VmHWM:"))
            return riga.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return -1;
}
void azzeraPicco() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// A large file built in memory a line at a time, as `riga(i)` gives them after the header.
template <class Riga>
QByteArray fileGrande(const QByteArray& intestazione, qint64 righe, Riga riga) {
    QByteArray b = intestazione;
    b.reserve(MAX_BYTE_CSV);
    for (qint64 i = 0; i < righe; ++i)
        b += riga(i);
    return b;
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
            (void)scriviContatore(RECORD_ESECUTORI, 0);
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
            if (nEsecutori != atteso ||
                inf.elenco(Archivio::esecutori)->model()->rowCount() != atteso ||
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
            (void)scriviContatore(RECORD_ESECUTORI, 0); // or "impost" would count 29 000 records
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

    // Files as large as an import reads, against the archive of 29 000 payers: rows that are all
    // refused, the same with one quote never closed, and more new payers than the archive has
    // room for. The file is in memory first, as the import command reads it; the peak counts
    // from there.
    struct Grande {
        const char* nome;
        QByteArray dati;
    };
    std::vector<Grande> grandi;
    grandi.push_back({"20 000 000 rows \";x\", all refused",
                      fileGrande("cognome;nome\n", 20000000, [](qint64) { return ";x\n"; })});
    {
        QByteArray b = grandi.back().dati;
        b.insert(13, "\"");
        grandi.push_back({"the same with one quote never closed", b});
    }
    grandi.push_back({"2 000 000 new payers (only 3 767 fit)",
                      fileGrande("cognome;nome;cap\n", 2000000, [](qint64 i) {
                          return "Socio" + QByteArray::number(i) + ";Anna Maria;00100\n";
                      })});
    for (const Grande& g : grandi) {
        if (g.dati.size() > MAX_BYTE_CSV)
            qFatal("%s: %lld bytes, more than an import reads", g.nome, qlonglong(g.dati.size()));
        std::vector<double> tempi, picchi, finestra;
        PianoImportazione p;
        for (int giro = 0; giro < 3; ++giro) {
            p = PianoImportazione();
            app.processEvents();
            azzeraPicco();
            const double prima = piccoMb();
            QElapsedTimer t;
            t.start();
            if (!preparaImportazione(Archivio::esecutori, g.dati, p))
                qFatal("plan failed");
            tempi.push_back(t.nsecsElapsed() / 1e6);
            picchi.push_back(piccoMb() - prima);
            t.start();
            {
                FinestraImportazione f(p, &w);
                f.show();
                app.processEvents();
            }
            finestra.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("%-50s %5.1f MB file: plan %7.1f ms, +%5.1f MB peak; window %5.1f ms | %d new, "
                    "%d refused (%lld listed)\n",
                    g.nome, g.dati.size() / 1048576.0, mediana(tempi), mediana(picchi),
                    mediana(finestra), int(p.nuovi.size()), p.righeScartate,
                    qlonglong(p.scartate.size()));
    }
    return 0;
}
