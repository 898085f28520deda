#include "print/dialogostampante.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

bool dialogoImpostaStampante(QPrinter& stampante, const QString& pdfProposto, QWidget* genitore) {
    const QString file =
        stampante.outputFormat() == QPrinter::PdfFormat ? stampante.outputFileName() : QString();
    QPrintDialog dialogo(&stampante, genitore);
    // Qt's dialog turns the printer to the first queue while it is being made, and would then
    // open on that queue: a printer set to print to a file opens on that file again.
    if (!file.isEmpty()) {
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(file);
    }
    // Qt would propose print.pdf in the current folder, which is the program's data folder.
    if (stampante.outputFileName().isEmpty() && !pdfProposto.isEmpty())
        if (auto* file = dialogo.findChild<QLineEdit*>(QStringLiteral("filename")))
            file->setText(pdfProposto);
    dialogo.setWindowTitle(QStringLiteral("Imposta stampante"));
    // Printer, paper and orientation only: no page range, selection or current page.
    dialogo.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // This dialog sets up, it does not print: its confirming button says so.
    if (auto* pulsanti = dialogo.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = pulsanti->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    return dialogo.exec() == QDialog::Accepted;
}
