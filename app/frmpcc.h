#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box "Informazioni": a window of its own beside the main window, not modal. Between
// the title and the author line: the licence, the data folder, the ISTAT attribution.
class FrmPcc : public QDialog {
    Q_OBJECT
public:
    explicit FrmPcc(QWidget* proprietario);

    QLabel* Label1 = nullptr;        // "TARVESSI"
    QLabel* Label3 = nullptr;        // the licence, and that there is no warranty
    QLabel* Label4 = nullptr;        // the data folder (the whole path in its tooltip)
    QLabel* Label5 = nullptr;        // the attribution the municipality data asks for
    QLabel* Label2 = nullptr;        // what the program is made with
    QLabel* Label39 = nullptr;       // version
    QPushButton* Command1 = nullptr; // "OK"
};
