// A slip for every row of a sheet: reading a sheet of 32 767 rows (.xlsx and .ods, as the
// slips preparaFoglio makes of them), 1000 rows to one PDF, 1000 rows to one PDF each. Each
// case runs in a process of its own, so its peak memory is its own; the memory reported is the
// peak above what the process held just before the case began.
//
//   bench_foglio                 runs every case and prints the table
//   bench_foglio <case> <dir>    one case (the child process)

#include "print/dafoglio.h"
#include "print/dafoglio_ui.h"
#include "print/stampa.h"
#include "print/stampanteqt.h"
#include "storage/foglio.h"
#include "storage/percorsi.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <quazip.h>
#include <quazipfile.h>

namespace {

// Builds synthetic workbooks in memory, feeds them to the sheet reader, the slip planner and the
// PDF printing, and tabulates the cost. The parent in main starts this same program once per case
// and waits for it, so the cases run one after the other. The child prepares its input, prints a
// warm-up page, and only then takes the starting memory and starts the clock in caso. The two
// sides share nothing but the case name, a folder, the exit status and one line of four numbers on
// standard output.
constexpr int RIGHE_FOGLIO = 32767;
constexpr int RIGHE_STAMPA = 1000;

// The entry name is passed with its colon, as in "VmRSS:". A line such as "VmRSS:    5120 kB" is
// cut after the name, trimmed and split at the space, giving 5120. The result is -1 when the file
// cannot be opened or no line starts with that name.
long memoriaKiB(const char* voce) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& riga : f.readAll().split('\n'))
        if (riga.startsWith(voce))
            return riga.mid(int(qstrlen(voce))).trimmed().split(' ').first().toLong();
    return -1;
}

QByteArray zip(const QList<QPair<QString, QByteArray>>& parti) {
    QBuffer dati;
    QuaZip z(&dati);
    z.open(QuaZip::mdCreate);
    for (const auto& [nome, contenuto] : parti) {
        // Each entry is closed before the next one opens, because the archive takes one file at a
        // time.
        QuaZipFile f(&z);
        f.open(QIODevice::WriteOnly, QuaZipNewInfo(nome));
        f.write(contenuto);
        f.close();
    }
    // Closing writes the archive's central directory, so the buffer is a complete zip only after
    // this line.
    z.close();
    return dati.data();
}

// The cells of row i: surname, name, address, CAP (a number), town, amount (a number), reason.
struct Riga {
    QByteArray cognome, nome, via, localita, causale;
    int cap;
    double importo;
};
// Depends on i alone, so every run gets the same data. Row 4 gives COGNOME4, VIA ROMA 4, CATEGORIA
// 1, CAP 188 and amount 15.5 + 1 * 17.25 = 32.75. The values follow the member order of Riga, with
// the town and reason before the two numbers, which is not the column order of the sheet.
Riga riga(int i) {
    return {"COGNOME" + QByteArray::number(i),
            "NOME",
            "VIA ROMA " + QByteArray::number(i % 300),
            "ROMA",
            "QUOTA ASSOCIATIVA 2027 CATEGORIA " + QByteArray::number(i % 3),
            184 + i % 1000,
            15.5 + (i % 3) * 17.25};
}
// The header row of both formats. The cells carry no reference of their own, so xlsx() and ods()
// must write each row's values in exactly this order.
const char* const COLONNE[] = {"cognome",  "nome",    "indirizzo", "cap",
                               "località", "importo", "causale"};

QByteArray xlsx(int righe) {
    QByteArray foglio = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                        "main\"><sheetData><row r=\"1\">";
    for (const char* c : COLONNE)
        foglio += QByteArray("<c t=\"inlineStr\"><is><t>") + c + "</t></is></c>";
    foglio += "</row>";
    const auto testo = [](const QByteArray& t) {
        return "<c t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
    };
    for (int i = 0; i < righe; ++i) {
        const Riga r = riga(i);
        // The header is row 1, so row i of the data is numbered i + 2: the first is 2 and, with 32
        // 767 rows, the last is 32 768. Cells without a type attribute hold numbers.
        foglio += "<row r=\"" + QByteArray::number(i + 2) + "\">" + testo(r.cognome) +
                  testo(r.nome) + testo(r.via) + "<c><v>" + QByteArray::number(r.cap) + "</v></c>" +
                  testo(r.localita) + "<c><v>" + QByteArray::number(r.importo) + "</v></c>" +
                  testo(r.causale) + "</row>";
    }
    foglio += "</sheetData></worksheet>";
    // The sheet is reached through rId1: the workbook names it and the relationships map it to
    // worksheets/sheet1.xml, relative to xl/. Changing the id or the path in one part means
    // changing it in the others.
    return zip({{QStringLiteral("xl/workbook.xml"),
                 "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                 "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                 "<sheets><sheet name=\"Soci\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
                {QStringLiteral("xl/_rels/workbook.xml.rels"),
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                 "relationships\"><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\" "
                 "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                 "worksheet\"/></Relationships>"},
                {QStringLiteral("xl/worksheets/sheet1.xml"), foglio}});
}

QByteArray ods(int righe) {
    const auto testo = [](const QByteArray& t) {
        return "<table:table-cell office:value-type=\"string\"><text:p>" + t +
               "</text:p></table:table-cell>";
    };
    // The number is written twice, as the typed value and as the text shown in the cell.
    const auto numero = [](double n) {
        const QByteArray v = QByteArray::number(n);
        return "<table:table-cell office:value-type=\"float\" office:value=\"" + v + "\"><text:p>" +
               v + "</text:p></table:table-cell>";
    };
    QByteArray c = "<office:document-content "
                   "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                   "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                   "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
                   "<office:spreadsheet><table:table table:name=\"Soci\"><table:table-row>";
    for (const char* col : COLONNE)
        c += testo(col);
    // The 7 named columns and 1017 repeated empty cells make a row 1024 columns wide.
    c += "<table:table-cell table:number-columns-repeated=\"1017\"/></table:table-row>";
    for (int i = 0; i < righe; ++i) {
        const Riga r = riga(i);
        c += "<table:table-row>" + testo(r.cognome) + testo(r.nome) + testo(r.via) + numero(r.cap) +
             testo(r.localita) + numero(r.importo) + testo(r.causale) +
             "<table:table-cell table:number-columns-repeated=\"1017\"/></table:table-row>";
    }
    // One header, 32 767 rows and 1 015 808 repeated empty ones make 1 048 576 rows. The reader
    // therefore also meets a huge repeat count that holds no data.
    c += "<table:table-row table:number-rows-repeated=\"1015808\"><table:table-cell "
         "table:number-columns-repeated=\"1024\"/></table:table-row></table:table>"
         "</office:spreadsheet></office:body></office:document-content>";
    return zip({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                {QStringLiteral("content.xml"), c}});
}

Versamento modulo() {
    Versamento v;
    v[Campo::conto] = QStringLiteral("001234567890");
    v[Campo::intestato1] = QStringLiteral("CIRCOLO CULTURALE IL PONTE");
    return v;
}

// Gets its slips through the same xlsx and preparaFoglio path as the sheet cases. A count other
// than n ends the child with status 2, so a print case cannot run on a short batch.
std::vector<Versamento> pagine(int n) {
    PianoFoglio piano;
    if (!preparaFoglio(xlsx(n), QStringLiteral("soci.xlsx"), modulo(), piano) ||
        int(piano.bollettini.size()) != n)
        std::exit(2);
    return piano.versamenti();
}

// One case; prints milliseconds, the peak memory above the start in KiB, and a count.
int caso(const QString& nome, const QString& cartella) {
    QByteArray file;
    std::vector<Versamento> lotto;
    const bool soloLettura = nome.endsWith(QLatin1String("-lettura"));
    // The prefix test also matches the "-lettura" names, so a reading case and its full case work
    // on the same bytes.
    if (nome.startsWith(QLatin1String("xlsx")))
        file = xlsx(RIGHE_FOGLIO);
    else if (nome.startsWith(QLatin1String("ods")))
        file = ods(RIGHE_FOGLIO);
    else
        lotto = pagine(RIGHE_STAMPA);
    QPrinter stampante(QPrinter::HighResolution);
    stampante.setPageSize(QPageSize(QPageSize::A4));
    {
        // A page first, so that the font system's start is no part of the batch.
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(QDir(cartella).filePath(QStringLiteral("caldo.pdf")));
        StampanteQt s(stampante, QStringLiteral("caldo"));
        if (stampaBollettino(s, impaginazioneUnaRicevuta(), modulo()).tipo != EsitoStampa::stampato)
            return 2;
    }
    // Taken after the input and the warm-up page, so that what they still hold is subtracted from
    // the peak.
    const long prima = memoriaKiB("VmRSS:");
    QElapsedTimer t;
    t.start();
    qint64 quanti = 0;
    if (soloLettura) {
        // The workbook read into rows, before any row is checked.
        Cartella tabella;
        if (!leggiCartella(file, tabella))
            return 2;
        // The header row is not counted.
        quanti = qint64(tabella.righe.size()) - 1;
    } else if (!file.isEmpty()) {
        PianoFoglio piano;
        if (!preparaFoglio(file,
                           nome.startsWith(QLatin1String("ods")) ? QStringLiteral("s.ods")
                                                                 : QStringLiteral("s.xlsx"),
                           modulo(), piano))
            return 2;
        quanti = qint64(piano.bollettini.size());
    } else if (nome == QLatin1String("pdf")) {
        StampanteQt s(stampante, QStringLiteral("lotto"),
                      QDir(cartella).filePath(QStringLiteral("lotto.pdf")));
        if (stampaPerVersamenti(s, impaginazioneUnaRicevuta(), lotto, {}).tipo !=
            EsitoStampa::stampato)
            return 2;
        quanti = qint64(lotto.size());
    } else {
        QStringList scritti;
        const QString uscita = QDir(cartella).filePath(QStringLiteral("righe"));
        QDir().mkpath(uscita);
        if (scriviPdfPerRiga(stampante, impaginazioneUnaRicevuta(), lotto, uscita, {}, scritti)
                .tipo != EsitoStampa::stampato)
            return 2;
        quanti = scritti.size();
    }
    // The clock is read before the memory file, so reading that file is not timed.
    const qint64 us = t.nsecsElapsed() / 1000;
    // main splits this line at single spaces and expects exactly four fields. The print cases
    // leave the file empty and send 0 as its size.
    std::printf("%lld %ld %lld %lld\n", static_cast<long long>(us), memoriaKiB("VmHWM:") - prima,
                static_cast<long long>(quanti), static_cast<long long>(file.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform when built. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Holds the data folder for the whole run and is deleted with its contents when main returns.
    // Parent and child each make their own.
    QTemporaryDir dati;
    for (const char* nome : {"bollettino1.jpg", "bollettino3.jpg"})
        QFile::copy(QStringLiteral(TARVESSI_DATA_DIR "/") + QLatin1String(nome),
                    dati.filePath(QLatin1String(nome)));
    impostaPercorsoDati(dati.path());
    if (argc == 3)
        return caso(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));

    std::printf("caso                                 tempo (ms)  memoria in più (MB)  "
                "quanti  foglio (MB)\n");
    // The first of each pair goes to the child as its case name and must match what caso tests.
    // There "perriga" is the final else, so a misspelt name would run that case.
    const std::pair<const char*, const char*> casi[] = {
        {"xlsx-lettura", "lettura .xlsx di 32 767 righe"},
        {"ods-lettura", "lettura .ods di 32 767 righe"},
        {"xlsx", ".xlsx di 32 767 righe, righe controllate"},
        {"ods", ".ods di 32 767 righe, righe controllate"},
        {"pdf", "1000 righe in un PDF"},
        {"perriga", "1000 righe, un PDF ciascuna"},
    };
    for (const auto& [nome, descrizione] : casi) {
        QTemporaryDir cartella;
        QProcess figlio;
        // The child's errors go straight to the terminal, leaving its standard output to the four
        // numbers.
        figlio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        figlio.start(QCoreApplication::applicationFilePath(),
                     {QString::fromLatin1(nome), cartella.path()});
        // No time limit, since a case may outlast the default of 30 seconds.
        figlio.waitForFinished(-1);
        const QList<QByteArray> v = figlio.readAllStandardOutput().trimmed().split(' ');
        // A child that never started leaves empty output, which splits into one field and is
        // caught by the size test. The first failure ends the run without the remaining cases.
        if (figlio.exitCode() != 0 || v.size() != 4) {
            std::printf("%-36s non riuscito\n", descrizione);
            return 2;
        }
        // Microseconds become milliseconds and KiB become MB: 250000 prints as 250 and 2048 as
        // 2.0. A zero file size shows as a dash.
        std::printf("%-36s %10.0f  %19.1f  %6lld  %s\n", descrizione, v[0].toDouble() / 1000,
                    v[1].toDouble() / 1024, v[2].toLongLong(),
                    v[3].toLongLong() > 0
                        ? qPrintable(QString::number(v[3].toDouble() / (1024 * 1024), 'f', 2))
                        : "-");
    }
    return 0;
}
