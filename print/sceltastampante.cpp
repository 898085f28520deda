#include "print/sceltastampante.h"

#include "print/codacups.h"
#include "ui/dialoghi.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>
#include <cups/cups.h>

namespace {

using Opzione = QPair<QByteArray, QByteArray>;

// Where Qt's CUPS print engine keeps the options of the printer's own properties in the dialog,
// as pairs name, value (see codacups.cpp).
constexpr auto OPZIONI_QT = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Everything the set-up dialog can change on the printer, to put back when it is cancelled.
struct Impostazioni {
    QPrinter::OutputFormat formato;
    QString coda;
    QString file;
    QPageLayout pagina;
    QPrinter::DuplexMode fronteRetro;
    int copie;
    bool fascicola;
    QPrinter::ColorMode colore;
    QPrinter::PageOrder ordine;
    QPrinter::PrintRange intervallo;
    int daPagina;
    int aPagina;
    QPrinter::PaperSource alimentazione;
    bool paginaIntera;
    QVariant proprie; // the printer's own options

    explicit Impostazioni(const QPrinter& p)
        : formato(p.outputFormat()), coda(p.printerName()), file(p.outputFileName()),
          pagina(p.pageLayout()), fronteRetro(p.duplex()), copie(p.copyCount()),
          fascicola(p.collateCopies()), colore(p.colorMode()), ordine(p.pageOrder()),
          intervallo(p.printRange()), daPagina(p.fromPage()), aPagina(p.toPage()),
          alimentazione(p.paperSource()), paginaIntera(p.fullPage()),
          proprie(p.printEngine() ? p.printEngine()->property(OPZIONI_QT) : QVariant()) {}

    void applica(QPrinter& p) const {
        // The destination first: choosing a queue gives the printer that queue's own defaults,
        // which the settings below then replace. An empty file name turns the printer to the
        // queues and a ".pdf" one to PDF, so the name goes before the queue.
        p.setOutputFormat(formato);
        if (formato == QPrinter::NativeFormat || !file.isEmpty())
            p.setOutputFileName(file);
        if (formato == QPrinter::NativeFormat)
            p.setPrinterName(coda);
        p.setFullPage(paginaIntera);
        p.setPageLayout(pagina);
        p.setDuplex(fronteRetro);
        p.setCopyCount(copie);
        p.setCollateCopies(fascicola);
        p.setColorMode(colore);
        p.setPageOrder(ordine);
        p.setPrintRange(intervallo);
        p.setFromTo(daPagina, aPagina);
        p.setPaperSource(alimentazione);
        if (QPrintEngine* motore = p.printEngine())
            motore->setProperty(OPZIONI_QT, proprie);
    }
};

// "queue/instance" as the two names libcups takes.
std::pair<QByteArray, QByteArray> nomeEIstanza(const QString& coda) {
    QByteArray nome = coda.toUtf8();
    QByteArray istanza;
    if (const qsizetype barra = nome.indexOf('/'); barra >= 0) {
        istanza = nome.mid(barra + 1);
        nome.truncate(barra);
    }
    return {nome, istanza};
}

} // namespace

SceltaStampante::SceltaStampante(Dialoghi& dialoghi) : m_dialoghi(dialoghi) {}

SceltaStampante::~SceltaStampante() = default;

QPrinter& SceltaStampante::stampante() {
    if (!m_stampante) {
        m_stampante = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (m_stampante->outputFormat() == QPrinter::NativeFormat)
            applicaOpzioni(*m_stampante, opzioniDi(m_stampante->printerName()));
    }
    return *m_stampante;
}

bool SceltaStampante::imposta() {
    // With no printer installed the dialog still offers printing to a PDF file; cancelling it
    // ends the command silently, as always.
    QPrinter& s = stampante();
    const Impostazioni prima(s);
    if (!m_dialoghi.impostaStampante(s)) {
        // The dialog changes the printer as the user picks; a cancelled set-up must not leave a
        // queue or a paper the user turned down for the next print.
        prima.applica(s);
        return false;
    }
    // The program's printer now holds the user's choice, so the print that may follow uses it
    // even if the system setting cannot be saved. Printing to a PDF file is kept for this run
    // only: CUPS has no default for it.
    if (s.outputFormat() == QPrinter::NativeFormat)
        rendiStampantePredefinita(s.printerName(), opzioniDaSalvare(s));
    return true;
}

OpzioniSalvate opzioniDaSalvare(const QPrinter& stampante) {
    // The options a job of this printer asks for, as saved defaults: an orientation instead of
    // "landscape" (which only turns a job), and one copy said as such, so that a default of
    // several copies saved before goes.
    OpzioniSalvate o;
    bool copie = false;
    for (const auto& [nome, valore] : opzioniLavoro(stampante, stampante.pageLayout())) {
        if (nome == "landscape" || nome == "Collate")
            continue;
        copie = copie || nome == "copies";
        o.append(Opzione{nome, valore});
    }
    if (!copie)
        o.append(Opzione{"copies", "1"});
    const bool orizzontale = stampante.pageLayout().orientation() == QPageLayout::Landscape;
    o.append(Opzione{"orientation-requested", orizzontale ? "4" : "3"});
    return o;
}

void applicaOpzioni(QPrinter& stampante, const OpzioniSalvate& opzioni) {
    for (const auto& [nome, valore] : opzioni) {
        if (nome == "media") {
            for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
                const auto taglia = QPageSize::PageSizeId(id);
                if (id != QPageSize::Custom &&
                    QPageSize::key(taglia).compare(QString::fromUtf8(valore),
                                                   Qt::CaseInsensitive) == 0) {
                    stampante.setPageSize(QPageSize(taglia));
                    break;
                }
            }
        } else if (nome == "orientation-requested") {
            if (valore == "3" || valore == "4")
                stampante.setPageOrientation(valore == "4" ? QPageLayout::Landscape
                                                           : QPageLayout::Portrait);
        } else if (nome == "sides") {
            if (valore == "one-sided")
                stampante.setDuplex(QPrinter::DuplexNone);
            else if (valore == "two-sided-long-edge")
                stampante.setDuplex(QPrinter::DuplexLongSide);
            else if (valore == "two-sided-short-edge")
                stampante.setDuplex(QPrinter::DuplexShortSide);
        } else if (nome == "copies") {
            bool ok = false;
            const int copie = valore.toInt(&ok);
            if (ok && copie >= 1)
                stampante.setCopyCount(copie);
        }
    }
}

bool rendiStampantePredefinita(const QString& coda, const OpzioniSalvate& opzioni) {
    const auto [nome, istanza] = nomeEIstanza(coda);
    if (nome.isEmpty())
        return false;

    cups_dest_t* destinazioni = nullptr;
    const int quante = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinazioni);
    cups_dest_t* scelta = cupsGetDest(
        nome.constData(), istanza.isEmpty() ? nullptr : istanza.constData(), quante, destinazioni);
    bool fatto = false;
    if (scelta) {
        for (int i = 0; i < quante; ++i)
            destinazioni[i].is_default = 0;
        scelta->is_default = 1;
        for (const auto& [chiave, valore] : opzioni)
            scelta->num_options = cupsAddOption(chiave.constData(), valore.constData(),
                                                scelta->num_options, &scelta->options);
        fatto = cupsSetDests2(CUPS_HTTP_DEFAULT, quante, destinazioni) == 0;
    }
    cupsFreeDests(quante, destinazioni);
    return fatto;
}

OpzioniSalvate opzioniDi(const QString& coda) {
    const auto [nome, istanza] = nomeEIstanza(coda);
    OpzioniSalvate o;
    cups_dest_t* dest =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, nome.isEmpty() ? nullptr : nome.constData(),
                         istanza.isEmpty() ? nullptr : istanza.constData());
    if (!dest)
        return o;
    for (int i = 0; i < dest->num_options; ++i)
        o.append(Opzione{dest->options[i].name, dest->options[i].value});
    cupsFreeDests(1, dest);
    return o;
}
