#pragma once

#include <QWidget>

class QLabel;

// The wait window of start-up: "Attendere", shown while the municipality table loads.
class FrmTemp : public QWidget {
    Q_OBJECT
public:
    FrmTemp();

    // Shows the window and lets it paint before the caller goes on with its busy work, which
    // handles no events until it ends. The user's clicks and keys are left for later.
    void mostra();

    QLabel* Label1 = nullptr;
};
