#include "print/dialogostampante.h"

#include "ui/dialoghiqt.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

bool dialogoImpostaStampante(QPrinter& stampante, QWidget* genitore) {
    QPrintDialog dialogo(&stampante, genitore);
    dialogo.setWindowTitle(QStringLiteral("Imposta stampante"));
    // Printer, paper and orientation only: no page range, selection or current page.
    dialogo.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // This dialog sets up, it does not print: its confirming button says so.
    if (auto* pulsanti = dialogo.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = pulsanti->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    return dialogo.exec() == QDialog::Accepted;
}

void usaDialogoStampante() {
    DialoghiQt::dialogoStampante = &dialogoImpostaStampante;
}
