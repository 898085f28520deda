#include "slip/importo_ui.h"

#include "slip/filtri.h"
#include "slip/frminf.h"
#include "slip/importo.h"
#include "storage/codifica.h"
#include "ui/dialoghi.h"

#include <QLineEdit>

namespace {
QString senzaPunti(QString testo) {
    return testo.remove(u'.');
}
} // namespace

void collegaImporto(FrmINF& inf, Dialoghi& dialoghi) {
    // The amount's key filter (digits, "." and ",", one separator, two decimals, a beep for
    // anything else) is the form's, with the other fields' filters: it must hold for pasted
    // text as well as typed.
    QLineEdit* casella = inf.casella(Campo::importo);

    // Every change counts, typed or set by the program: opening the field copies importo into
    // the box, and that must recompute the words too. The words are those of the box's text as
    // it stands, not of the text the signal carries: a change made while the signal is on its
    // way (the cut-back below, nested) must not be overwritten by the words of an older text.
    QObject::connect(casella, &QLineEdit::textChanged, &inf, [&dialoghi, &inf, casella] {
        const QString testo = casella->text();
        // The comma has shown the points before it to be points of thousands: they go, and the
        // text without them is a change of its own, whose nested run writes the words.
        if (const std::optional<QString> senza = senzaPuntiMigliaia(senzaSpazi(testo))) {
            const QString migliaia = senzaSpazi(testo).section(u',', 0, 0);
            casella->setText(*senza);
            casella->setCursorPosition(int(casella->text().size()));
            inf.impostaStato(NOTA_PUNTI_MIGLIAIA.arg(migliaia, senzaPunti(migliaia)));
            return;
        }
        const ImportoConvertito r = convertiImporto(importoPerLeParole(testo));
        if (!r.troppoLungo) {
            inf.impostaCampo(Campo::importoLettere, r.testo);
            return;
        }
        dialoghi.avviso(QStringLiteral("Numero troppo lungo. Massimo 8 cifre intere."),
                        QStringLiteral("ATTENZIONE"));
        // The cut-back text is a change of its own: this handler runs again,
        // nested, and writes the words of the eight digits. Nothing is left
        // for this run to write.
        casella->setText(r.testo);
        casella->setCursorPosition(int(casella->text().size()));
    });
}
