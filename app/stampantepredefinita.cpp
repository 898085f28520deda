/*
 * Changes the user's default printer by fetching the CUPS destinations, moving the default mark to
 * the wanted one and saving the whole list.
 */
#include "app/stampantepredefinita.h"

#include <QByteArray>
#include <cups/cups.h>

bool rendiStampantePredefinita(const QString& coda) {
    QByteArray nome = coda.toUtf8();
    QByteArray istanza;
    // "ufficio/bozze" is queue "ufficio" with instance "bozze"; without a slash the instance stays
    // empty.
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
        // Clears the other marks first, so that one default remains.
        for (int i = 0; i < quante; ++i)
            destinazioni[i].is_default = 0;
        scelta->is_default = 1;
        fatto = cupsSetDests2(CUPS_HTTP_DEFAULT, quante, destinazioni) == 0;
    }
    cupsFreeDests(quante, destinazioni);
    return fatto;
}
