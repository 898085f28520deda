#include "print/sceltastampante.h"

#include "ui/dialoghi.h"

#include <QByteArray>
#include <QPrinter>
#include <cups/cups.h>

SceltaStampante::SceltaStampante(Dialoghi& dialoghi) : m_dialoghi(dialoghi) {}

SceltaStampante::~SceltaStampante() = default;

QPrinter& SceltaStampante::stampante() {
    if (!m_stampante)
        m_stampante = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_stampante;
}

bool SceltaStampante::imposta() {
    // With no printer installed the dialog still offers printing to a PDF file; cancelling it
    // ends the command silently, as always.
    QPrinter& s = stampante();
    if (!m_dialoghi.impostaStampante(s))
        return false;
    // The program's printer now holds the user's choice, so the print that may follow uses it
    // even if the system setting cannot be saved. Printing to a PDF file is kept for this run
    // only: CUPS has no default for it.
    if (s.outputFormat() == QPrinter::NativeFormat)
        rendiStampantePredefinita(s.printerName());
    return true;
}

bool rendiStampantePredefinita(const QString& coda) {
    QByteArray nome = coda.toUtf8();
    QByteArray istanza;
    if (const qsizetype barra = nome.indexOf('/'); barra >= 0) {
        istanza = nome.mid(barra + 1);
        nome.truncate(barra);
    }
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
        fatto = cupsSetDests2(CUPS_HTTP_DEFAULT, quante, destinazioni) == 0;
    }
    cupsFreeDests(quante, destinazioni);
    return fatto;
}
