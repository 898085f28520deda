#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box "Informazioni": a window of its own beside the main window, not modal.
class FrmPcc : public QDialog {
    Q_OBJECT
public:
    explicit FrmPcc(QWidget* proprietario);

    QLabel* Label1 = nullptr;        // "TARVESSI"
    QLabel* Label2 = nullptr;        // what the program is made with
    QLabel* Label39 = nullptr;       // version
    QPushButton* Command1 = nullptr; // "OK"
};
