#pragma once

class QPrinter;
class QWidget;

// File > "Imposta stampante" on Qt's printer dialog: printer, paper and orientation, or a PDF
// file. True when the user confirmed.
bool dialogoImpostaStampante(QPrinter& stampante, QWidget* genitore);

// Makes the real dialogs (DialoghiQt) use it.
void usaDialogoStampante();
