#pragma once

#include <QString>

class QPrinter;
class QWidget;

// File > "Imposta stampante" on Qt's printer dialog: printer, paper and orientation, or a PDF
// file, `pdfProposto` when the printer does not print to one yet. True when the user confirmed.
bool dialogoImpostaStampante(QPrinter& stampante, const QString& pdfProposto, QWidget* genitore);
