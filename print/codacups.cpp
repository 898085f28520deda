#include "print/codacups.h"

#include <QFile>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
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
} // namespace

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
        for (qsizetype i = 0; i + 1 < proprie.size(); i += 2)
            o.append(Opzione{proprie[i].toUtf8(), proprie[i + 1].toUtf8()});
    }
    return o;
}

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
        nome = predefinita->name;
        cupsFreeDests(1, predefinita);
    }

    std::vector<cups_option_t> scelte;
    scelte.reserve(opzioni.size());
    for (const auto& [chiave, valore] : opzioni)
        scelte.push_back(
            {const_cast<char*>(chiave.constData()), const_cast<char*>(valore.constData())});

    const int numero = cupsPrintFile2(
        CUPS_HTTP_DEFAULT, nome.constData(), QFile::encodeName(file).constData(),
        titolo.toUtf8().constData(), int(scelte.size()), scelte.empty() ? nullptr : scelte.data());
    if (numero <= 0 || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        return Esito::errore(
            QStringLiteral("La coda di stampa \"%1\" non ha accettato il "
                           "bollettino: %2")
                .arg(nomeCoda(QString::fromUtf8(nome)), QString::fromUtf8(cupsLastErrorString())));
    if (lavoro)
        *lavoro = numero;
    return Esito::riuscito();
}
