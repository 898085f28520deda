/*
 * Sends a file to a CUPS queue with the options chosen in Qt, and puts into words for the user why
 * a queue refuses or holds jobs. opzioniLavoro() and opzioniTolte() read the same option pairs
 * from Qt's print engine: the first drops those that would alter the page, the second lists them
 * for the user. inviaAllaCoda() submits the job; when that fails, motivoRifiuto() turns the status
 * into a sentence and may ask statoCoda() for the queue's own reason. statoCoda() and
 * cupsInFunzione() each open a fresh connection and close it before returning.
 */
#include "print/codacups.h"

#include <QFile>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QScopeGuard>
#include <algorithm>
#include <cups/cups.h>
#include <vector>

namespace {
// The key under which Qt's CUPS print engine keeps the options of the printer's properties
// dialog, as pairs name, value.
constexpr auto OPZIONI_QT = QPrintEngine::PrintEnginePropertyKey(0xfe00);

using Opzione = QPair<QByteArray, QByteArray>;

QString nomeCoda(const QString& coda) {
    return coda.isEmpty() ? QStringLiteral("predefinita") : coda;
}

// The printer-state-reasons that hold jobs up, and what they mean for the user. A stopped
// printer already says "ferma", so "paused" adds no words of its own.
struct Ragione {
    // Stored without a severity suffix, which ragioneBloccante() removes before comparing.
    const char* chiave;
    // When nullptr the reason still counts as blocking, but motivoCoda() adds no text for it.
    const char* testo;
};
constexpr Ragione RAGIONI[] = {
    {"paused", nullptr},
    {"media-empty", "carta esaurita"},
    {"media-needed", "manca la carta"},
    {"media-jam", "carta inceppata"},
    {"toner-empty", "toner esaurito"},
    {"marker-supply-empty", "inchiostro esaurito"},
    {"door-open", "sportello aperto"},
    {"cover-open", "coperchio aperto"},
    {"input-tray-missing", "manca il cassetto della carta"},
    {"offline", "stampante non in linea"},
    {"shutdown", "stampante spenta"},
};

// The reason a keyword stands for when it holds jobs up: "-report" and "-warning" do not.
const Ragione* ragioneBloccante(QString chiave) {
    if (chiave.endsWith(QLatin1String("-report")) || chiave.endsWith(QLatin1String("-warning")))
        return nullptr;
    // "-error" is six characters long: "media-empty-error" becomes "media-empty" and matches the
    // table, as the bare keyword does.
    if (chiave.endsWith(QLatin1String("-error")))
        chiave.chop(6);
    for (const Ragione& r : RAGIONI)
        if (chiave == QLatin1String(r.chiave))
            return &r;
    return nullptr;
}

// The sentence ending "the slip was not printed" that a job refused for `stato` needs.
QString motivoRifiuto(const QString& coda, ipp_status_t stato) {
    // Taken first, because the calls to CUPS further down can replace libcups's last error text.
    const QString diCups = QString::fromUtf8(cupsLastErrorString());
    // A cupsd that does not answer gives no status of its own, only the connection's error.
    if (stato == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || !cupsInFunzione())
        return QStringLiteral("Il servizio di stampa (CUPS) non è in funzione.");
    switch (stato) {
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("La stampante \"%1\" non esiste.").arg(coda);
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: {
        QString motivo = statoCoda(coda).motivo;
        // The sentence adds its own full stop, so those ending the reason are removed: "In
        // manutenzione." would otherwise end with two.
        while (motivo.endsWith(u'.'))
            motivo.chop(1);
        return motivo.isEmpty()
                   ? QStringLiteral("La stampante \"%1\" non accetta stampe.").arg(coda)
                   : QStringLiteral("La stampante \"%1\" non accetta stampe: %2.")
                         .arg(coda, motivo);
    }
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
        return QStringLiteral("Non è permesso stampare sulla stampante \"%1\".").arg(coda);
    default:
        // Nothing more to say in our words: CUPS's own.
        return QStringLiteral("La coda di stampa \"%1\" non ha accettato il bollettino: %2")
            .arg(coda, diCups);
    }
}
} // namespace

// The paper and orientation come from `pagina`; copies, duplex and the user's own options come
// from `stampante`.
OpzioniCups opzioniLavoro(const QPrinter& stampante, const QPageLayout& pagina) {
    OpzioniCups o;
    o.append(Opzione{"media", pagina.pageSize().key().toUtf8()});
    if (stampante.copyCount() > 1) {
        o.append(Opzione{"copies", QByteArray::number(stampante.copyCount())});
        if (stampante.collateCopies())
            o.append(Opzione{"Collate", "True"});
    }
    switch (stampante.duplex()) {
    case QPrinter::DuplexNone:
        o.append(Opzione{"sides", "one-sided"});
        break;
    case QPrinter::DuplexAuto:
        // Automatic duplex depends on the orientation: the long edge for portrait, the short edge
        // for landscape. The explicit modes below ignore it.
        o.append(Opzione{"sides", pagina.orientation() == QPageLayout::Portrait
                                      ? "two-sided-long-edge"
                                      : "two-sided-short-edge"});
        break;
    case QPrinter::DuplexLongSide:
        o.append(Opzione{"sides", "two-sided-long-edge"});
        break;
    case QPrinter::DuplexShortSide:
        o.append(Opzione{"sides", "two-sided-short-edge"});
        break;
    }
    if (pagina.orientation() == QPageLayout::Landscape)
        o.append(Opzione{"landscape", ""});
    if (QPrintEngine* motore = stampante.printEngine()) {
        const QStringList proprie = motore->property(OPZIONI_QT).toStringList();
        // Names sit at even positions with their value right after. Testing i + 1 leaves out a
        // last name without a value: five entries give two pairs.
        for (qsizetype i = 0; i + 1 < proprie.size(); i += 2)
            if (!cambiaLaPagina(proprie[i].toUtf8()))
                o.append(Opzione{proprie[i].toUtf8(), proprie[i + 1].toUtf8()});
    }
    // Any "number-up" of the user's was dropped in the loop above, so this is the one entry of
    // that name in the list.
    o.append(Opzione{"number-up", "1"});
    return o;
}

namespace {
// The options that change the page, with their neutral value and what the user calls them.
struct OpzionePagina {
    const char* nome;
    const char* neutro; // nullptr: any value changes the page
    // When nullptr, the option is still dropped from the job, but opzioniTolte() does not mention
    // it.
    const char* descrizione;
};
// Being listed here is enough for an option to be dropped; the neutral value only decides whether
// the user is told. "scaling" at 100 goes silently, at 90 it is reported as "scala: 90".
constexpr OpzionePagina OPZIONI_PAGINA[] = {
    {"number-up", "1", "pagine per foglio"},
    {"number-up-layout", nullptr, nullptr}, // only with several pages per sheet
    {"page-border", nullptr, nullptr},
    {"page-set", "all", "insieme di pagine"},
    {"page-ranges", nullptr, "pagine da stampare"},
    {"fit-to-page", "false", "adatta alla pagina"},
    {"fitplot", "false", "adatta alla pagina"},
    {"fill", "false", "riempi la pagina"},
    {"scaling", "100", "scala"},
    {"print-scaling", nullptr, "scala"},
    {"natural-scaling", "100", "scala"},
    {"ppi", nullptr, "punti per pollice"},
    {"position", nullptr, "posizione"},
    {"mirror", "false", "specchio"},
    {"page-left", nullptr, "margini"},
    {"page-right", nullptr, "margini"},
    {"page-top", nullptr, "margini"},
    {"page-bottom", nullptr, "margini"},
};
// Names match in any case. The pointer returned is into the static table, so it stays valid.
const OpzionePagina* opzionePagina(const QByteArray& nome) {
    for (const OpzionePagina& o : OPZIONI_PAGINA)
        if (nome.compare(o.nome, Qt::CaseInsensitive) == 0)
            return &o;
    return nullptr;
}
} // namespace

bool cambiaLaPagina(const QByteArray& nome) {
    return opzionePagina(nome) != nullptr;
}

QStringList opzioniTolte(const QPrinter& stampante) {
    QStringList tolte;
    const QPrintEngine* motore = stampante.printEngine();
    if (!motore)
        return tolte;
    const QStringList proprie = motore->property(OPZIONI_QT).toStringList();
    for (qsizetype i = 0; i + 1 < proprie.size(); i += 2) {
        const OpzionePagina* o = opzionePagina(proprie[i].toUtf8());
        // Nothing to report for an option that stays in the job, one with no description, or one
        // already at its neutral value.
        if (!o || !o->descrizione ||
            (o->neutro &&
             proprie[i + 1].compare(QLatin1String(o->neutro), Qt::CaseInsensitive) == 0))
            continue;
        QString valore = proprie[i + 1];
        // "page-set" with "odd" reads "insieme di pagine: dispari"; other values are shown as they
        // are.
        if (valore == QLatin1String("odd"))
            valore = QStringLiteral("dispari");
        else if (valore == QLatin1String("even"))
            valore = QStringLiteral("pari");
        tolte << QStringLiteral("%1: %2").arg(QString::fromLatin1(o->descrizione), valore);
    }
    // Different options share a description: "fit-to-page" and "fitplot", both "true", would give
    // the same line twice.
    tolte.removeDuplicates();
    return tolte;
}

// `lavoro` may be null. It is zeroed at the start and gets the job number on success, so after any
// failure it holds 0.
Esito inviaAllaCoda(const QString& coda, const QString& file, const QString& titolo,
                    const OpzioniCups& opzioni, int* lavoro) {
    if (lavoro)
        *lavoro = 0;
    // The job goes to the queue itself; an instance only names a set of saved options.
    QByteArray nome = coda.section(u'/', 0, 0).toUtf8();
    if (nome.isEmpty()) {
        cups_dest_t* predefinita = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (!predefinita)
            return Esito::errore(QStringLiteral("Non c'è una stampante predefinita: %1")
                                     .arg(QString::fromUtf8(cupsLastErrorString())));
        // The name is copied before cupsFreeDests() releases the structure that holds it.
        nome = predefinita->name;
        cupsFreeDests(1, predefinita);
    }

    // These entries point into the byte arrays of `opzioni` without copying them, so the list must
    // stay unchanged until the call below returns. The casts are needed because the fields of
    // cups_option_t are not const.
    std::vector<cups_option_t> scelte;
    scelte.reserve(opzioni.size());
    for (const auto& [chiave, valore] : opzioni)
        scelte.push_back(
            {const_cast<char*>(chiave.constData()), const_cast<char*>(valore.constData())});

    const int numero = cupsPrintFile2(
        CUPS_HTTP_DEFAULT, nome.constData(), QFile::encodeName(file).constData(),
        titolo.toUtf8().constData(), int(scelte.size()), scelte.empty() ? nullptr : scelte.data());
    // A job number of 0 means failure. IPP success codes end at ok-events-complete, so any greater
    // status is an error as well.
    if (numero <= 0 || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        return Esito::errore(motivoRifiuto(nomeCoda(QString::fromUtf8(nome)), cupsLastError()));
    if (lavoro)
        *lavoro = numero;
    return Esito::riuscito();
}

bool ragioniBloccano(const QStringList& ragioni) {
    return std::any_of(ragioni.begin(), ragioni.end(),
                       [](const QString& r) { return ragioneBloccante(r) != nullptr; });
}

// The administrator's own message wins over the reasons. With "Paused" and "media-empty-error" the
// result is "carta esaurita". It can be empty, when no reason has words of its own.
QString motivoCoda(const QString& messaggio, const QStringList& ragioni) {
    // What cupsd itself writes there when the admin gives no reason is no reason, and English.
    const QString m = messaggio.trimmed();
    const bool diCups = m == QLatin1String("Rejecting Jobs") || m == QLatin1String("Paused") ||
                        m.startsWith(QLatin1String("Printer stopped due to"));
    if (!m.isEmpty() && !diCups)
        return m;
    QStringList testi;
    for (const QString& r : ragioni)
        if (const Ragione* g = ragioneBloccante(r); g && g->testo)
            testi << QString::fromUtf8(g->testo);
    // "media-empty" and "media-empty-error" both give "carta esaurita", which is said once.
    testi.removeDuplicates();
    return testi.join(QStringLiteral(", "));
}

// Tells only whether a connection can be made, waiting at most 5000 milliseconds; it asks nothing
// about any queue.
bool cupsInFunzione() {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                5000, nullptr);
    if (http)
        httpClose(http);
    return http != nullptr;
}

StatoCoda statoCoda(const QString& coda) {
    StatoCoda s;
    // A connection of its own: the one libcups keeps for the program may still point at a
    // cupsd that has gone since.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                5000, nullptr);
    if (!http) {
        s.tipo = StatoCoda::Tipo::cupsSpento;
        return s;
    }
    // From here on each return closes the connection.
    const auto chiudi = qScopeGuard([http] { httpClose(http); });

    // The queue is found as in inviaAllaCoda(): "ufficio/bozza" asks about "ufficio", an empty
    // name about the default printer.
    QByteArray nome = coda.section(u'/', 0, 0).toUtf8();
    if (nome.isEmpty()) {
        cups_dest_t* predefinita = cupsGetNamedDest(http, nullptr, nullptr);
        if (!predefinita) {
            s.tipo = StatoCoda::Tipo::sconosciuta;
            return s;
        }
        nome = predefinita->name;
        cupsFreeDests(1, predefinita);
    }
    // The name actually asked about, so a caller that passed an empty one learns which queue is
    // the default.
    s.coda = QString::fromUtf8(nome);

    char uri[HTTP_MAX_URI];
    // The coding flag escapes characters in the queue name that a URI cannot hold as they are.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", nome.constData());
    ipp_t* richiesta = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(richiesta, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const voci[] = {"printer-state", "printer-state-message",
                                       "printer-state-reasons", "printer-is-accepting-jobs"};
    ippAddStrings(richiesta, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(std::size(voci)), nullptr, voci);
    // cupsDoRequest() frees the request itself, so only the response needs a guard. The response
    // can be null, which ippDelete() accepts.
    ipp_t* risposta = cupsDoRequest(http, richiesta, "/");
    const auto libera = qScopeGuard([risposta] { ippDelete(risposta); });
    const ipp_status_t esito = risposta ? ippGetStatusCode(risposta) : cupsLastError();
    if (esito == IPP_STATUS_ERROR_NOT_FOUND) {
        s.tipo = StatoCoda::Tipo::sconosciuta;
        return s;
    }
    if (esito == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) {
        s.tipo = StatoCoda::Tipo::cupsSpento;
        return s;
    }
    // Any other failure returns the state with its initial type and no reason; the queue name is
    // already filled in.
    if (!risposta || esito > IPP_STATUS_OK_EVENTS_COMPLETE)
        return s;

    ipp_attribute_t* a = ippFindAttribute(risposta, "printer-state", IPP_TAG_ENUM);
    const bool ferma = a && ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    a = ippFindAttribute(risposta, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    // A missing attribute counts as accepting, so a queue is taken as refusing only when it says
    // so.
    const bool accetta = !a || ippGetBoolean(a, 0);
    a = ippFindAttribute(risposta, "printer-state-message", IPP_TAG_TEXT);
    const QString messaggio = a ? QString::fromUtf8(ippGetString(a, 0, nullptr)) : QString();
    QStringList ragioni;
    a = ippFindAttribute(risposta, "printer-state-reasons", IPP_TAG_KEYWORD);
    for (int i = 0; a && i < ippGetCount(a); ++i)
        ragioni << QString::fromUtf8(ippGetString(a, i, nullptr));

    // Refusing comes before stopped: a queue that is both is reported as `rifiuta`. A printer that
    // is not stopped but gives "door-open-error" counts as `ferma`, with "sportello aperto" as the
    // reason if it has no message of its own.
    if (!accetta)
        s.tipo = StatoCoda::Tipo::rifiuta;
    else if (ferma || ragioniBloccano(ragioni))
        s.tipo = StatoCoda::Tipo::ferma;
    // A message on a ready queue is not passed on, since nothing is holding jobs up.
    if (s.tipo != StatoCoda::Tipo::pronta)
        s.motivo = motivoCoda(messaggio, ragioni);
    return s;
}
