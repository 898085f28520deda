#pragma once

#include "print/impostazionistampa.h"

#include <QDialog>
#include <functional>

class QSpinBox;

// "Calibrazione stampante": a horizontal and a vertical shift for each of the two layouts, and a
// test page for each with the shift as it stands in the boxes. OK keeps the shifts in the
// settings; "Annulla" keeps nothing.
class DlgCalibrazione : public QDialog {
    Q_OBJECT
public:
    // `provaPagina` prints the test page of a layout with the shift given.
    using Prova = std::function<void(const Impaginazione&, const Modulo&)>;
    DlgCalibrazione(Prova provaPagina, QWidget* parent = nullptr);

    QSpinBox* orizzontale1 = nullptr; // one receipt
    QSpinBox* verticale1 = nullptr;
    QSpinBox* orizzontale2 = nullptr; // two receipts
    QSpinBox* verticale2 = nullptr;

    // The shift of a layout as it stands in the boxes.
    impostazioniStampa::Spostamento spostamento(const Impaginazione& imp) const;

    void accept() override;

private:
    Prova m_prova;
};
