#include "print/sceltastampante.h"

#include "print/codacups.h"
#include "print/stampa.h"
#include "ui/dialoghi.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>
#include <QStandardPaths>
#include <algorithm>
#include <cups/cups.h>
#include <utility>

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

QString maiuscola(QString frase) {
    if (!frase.isEmpty())
        frase[0] = frase[0].toUpper();
    return frase;
}

// ": reason" for a message, without a full stop of its own.
QString conMotivo(QString motivo) {
    while (motivo.endsWith(u'.'))
        motivo.chop(1);
    return motivo.isEmpty() ? QString() : QStringLiteral(": ") + motivo;
}

QString millimetri(double mm) {
    QString t = QLocale(QLocale::Italian).toString(mm, 'f', 1);
    if (t.endsWith(QLatin1String(",0")))
        t.chop(2);
    return t;
}

// "A4 (297 × 210 mm)", the paper turned landscape.
QString descriviCarta(const QPageSize& carta) {
    const QSizeF mm = carta.size(QPageSize::Millimeter);
    return QStringLiteral("%1 (%2 × %3 mm)")
        .arg(carta.name(), millimetri(std::max(mm.width(), mm.height())),
             millimetri(std::min(mm.width(), mm.height())));
}

const QString CONFERMA_STAMPA = QStringLiteral("Conferma di stampa");
} // namespace

bool codaPronta(Dialoghi& dialoghi, const StatoCoda& s, const QString& nonStampato) {
    switch (s.tipo) {
    case StatoCoda::Tipo::pronta:
        return true;
    case StatoCoda::Tipo::cupsSpento:
        dialoghi.avviso(QStringLiteral("Il servizio di stampa (CUPS) non è in funzione: ") +
                        nonStampato);
        return false;
    case StatoCoda::Tipo::sconosciuta:
        dialoghi.avviso(s.coda.isEmpty()
                            ? QStringLiteral("Non c'è nessuna stampante installata: ") + nonStampato
                            : QStringLiteral("La stampante \"%1\" non esiste: ").arg(s.coda) +
                                  nonStampato);
        return false;
    case StatoCoda::Tipo::rifiuta:
        dialoghi.avviso(QStringLiteral("La stampante \"%1\" non accetta stampe%2.\n%3")
                            .arg(s.coda, conMotivo(s.motivo), maiuscola(nonStampato)));
        return false;
    case StatoCoda::Tipo::ferma:
        return dialoghi.domanda(
            QStringLiteral("La stampante \"%1\" è ferma%2.\nLa stampa resterà in coda finché "
                           "la stampante non riprende a stampare.\n\nStampare comunque?")
                .arg(s.coda, conMotivo(s.motivo)),
            CONFERMA_STAMPA, Dialoghi::Predefinita::no);
    }
    return false;
}

SceltaStampante::SceltaStampante(Dialoghi& dialoghi, DialogoStampante dialogo,
                                 std::function<void(const QString&)> stato)
    : m_dialoghi(dialoghi), m_dialogo(std::move(dialogo)), m_stato(std::move(stato)) {}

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
    versoLaCoda();
    const Impostazioni prima(s);
    if (!m_dialogo(s, pdfProposto())) {
        // The dialog changes the printer as the user picks; a cancelled set-up must not leave a
        // queue or a paper the user turned down for the next print.
        prima.applica(s);
        return false;
    }
    // The program's printer now holds the user's choice, so the print that may follow uses it
    // even if the system setting cannot be saved. Printing to a PDF file is kept for this run
    // only: CUPS has no default for it.
    m_fileScelto = s.outputFormat() == QPrinter::PdfFormat;
    m_codaScelta = !m_fileScelto;
    m_fileConfermato = m_fileScelto;
    if (!m_fileScelto)
        rendiStampantePredefinita(s.printerName(), opzioniDaSalvare(s));
    return true;
}

bool SceltaStampante::impostaPerStampare(const QString& nonStampato) {
    stampante();
    // Without CUPS the dialog would offer nothing but a file: say why nothing can print instead.
    if (!m_fileScelto && !cupsInFunzione())
        return codaPronta(m_dialoghi, StatoCoda{StatoCoda::Tipo::cupsSpento, {}, {}}, nonStampato);
    return imposta();
}

bool SceltaStampante::pronta(const Impaginazione& imp, const QString& nonStampato) {
    QPrinter& s = stampante();
    m_inAttesa.clear();
    if (!m_fileScelto) {
        versoLaCoda();
        const bool coda = s.outputFormat() == QPrinter::NativeFormat;
        StatoCoda stato = statoCoda(coda ? s.printerName() : QString());
        // A printer still on a file nobody chose: there was no queue a moment ago.
        if (!coda && stato.tipo == StatoCoda::Tipo::pronta)
            stato = {StatoCoda::Tipo::sconosciuta, {}, {}};
        if (!codaPronta(m_dialoghi, stato, nonStampato))
            return false;
        if (stato.tipo == StatoCoda::Tipo::ferma)
            m_inAttesa = stato.coda;
    } else if (const QString file = s.outputFileName();
               !std::exchange(m_fileConfermato, false) && QFileInfo::exists(file)) {
        // The file chosen in the set-up was written by an earlier print: a new one replaces it
        // only on the user's word.
        if (!m_dialoghi.domanda(
                QStringLiteral("Il file \"%1\" esiste già, scritto da una stampa precedente.\n\n"
                               "Sostituirlo?")
                    .arg(QDir::toNativeSeparators(file)),
                QStringLiteral("Conferma di sostituzione"), Dialoghi::Predefinita::no))
            return false;
    }
    const QPageSize carta = cartaDellaStampa(imp, s.pageLayout().pageSize());
    if (cartaBasta(imp, carta))
        return true;
    const QPageSize pagina(QSizeF(imp.altezza, imp.larghezza), QPageSize::Millimeter);
    return m_dialoghi.domanda(
        QStringLiteral("Il %1 va stampato su un foglio %2, ma la carta scelta è %3: la parte "
                       "del bollettino oltre il bordo del foglio non verrà stampata.\n\n"
                       "Stampare comunque?")
            .arg(imp.nome, descriviCarta(pagina), descriviCarta(carta)),
        CONFERMA_STAMPA, Dialoghi::Predefinita::no);
}

void SceltaStampante::stampato(const QString& prima) {
    if (!m_stato)
        return;
    QStringList frasi;
    if (!prima.isEmpty())
        frasi << prima;
    if (const QStringList tolte = opzioniTolte(stampante()); !tolte.isEmpty())
        frasi << QStringLiteral("Non applicate perché cambierebbero la pagina: %1.")
                     .arg(tolte.join(QStringLiteral("; ")));
    if (m_fileScelto)
        frasi << QStringLiteral("Stampa salvata nel file \"%1\".")
                     .arg(QDir::toNativeSeparators(stampante().outputFileName()));
    if (!frasi.isEmpty())
        m_stato(frasi.join(u' '));
}

QString SceltaStampante::inviati(int quanti) const {
    const QString bollettini =
        quanti == 1 ? QStringLiteral("1 bollettino") : QStringLiteral("%1 bollettini").arg(quanti);
    if (!m_inAttesa.isEmpty())
        return QStringLiteral("%1 %2 alla stampante \"%3\", in attesa che riprenda.")
            .arg(quanti == 1 ? QStringLiteral("Inviato") : QStringLiteral("Inviati"), bollettini,
                 m_inAttesa);
    return QStringLiteral("%1 %2.").arg(
        quanti == 1 ? QStringLiteral("Stampato") : QStringLiteral("Stampati"), bollettini);
}

void SceltaStampante::versoLaCoda() {
    QPrinter& p = stampante();
    if (m_fileScelto || m_codaScelta)
        return;
    // libcups itself, at this moment: the user's default in lpoptions, else the server's.
    cups_dest_t* predefinita = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!predefinita)
        return;
    QString coda = QString::fromUtf8(predefinita->name);
    if (predefinita->instance)
        coda += u'/' + QString::fromUtf8(predefinita->instance);
    cupsFreeDests(1, predefinita);
    if (p.outputFormat() == QPrinter::NativeFormat && p.printerName() == coda)
        return;
    p.setOutputFormat(QPrinter::NativeFormat);
    p.setPrinterName(coda);
    applicaOpzioni(p, opzioniDi(coda));
}

QString SceltaStampante::pdfProposto() const {
    QString cartella = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(cartella).isDir())
        cartella = QDir::homePath();
    QString nome = QStringLiteral("bollettino");
    if (m_fileInUso)
        if (const QString file = m_fileInUso(); !file.isEmpty())
            nome = QFileInfo(file).completeBaseName();
    return QDir(cartella).filePath(nome + QStringLiteral(".pdf"));
}

OpzioniSalvate opzioniDaSalvare(const QPrinter& stampante) {
    // What the user sets in the dialog, as a job of this printer asks for it: the paper, the
    // sides and the copies; an orientation instead of "landscape" (which only turns a job);
    // one copy said as such, so that a default of several copies saved before goes. Nothing
    // else: the dialog's other fields (an empty billing text among them) are no choice of the
    // user's, and every later job of every program would carry them.
    OpzioniSalvate o;
    bool copie = false;
    for (const auto& [nome, valore] : opzioniLavoro(stampante, stampante.pageLayout())) {
        if (nome != "media" && nome != "sides" && nome != "copies")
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
