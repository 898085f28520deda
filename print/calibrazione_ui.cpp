/*
 * Lets the user shift the printed data of the two slip layouts, in tenths of a millimetre, and try
 * the shift before keeping it. The boxes start from the stored settings. Both the test page and OK
 * read them back through spostamento(), so a test prints exactly what OK would store.
 */
#include "print/calibrazione_ui.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Created without a parent: the form layout it is added to gives it one.
QSpinBox* casella(const char* nome, int valore, const QString& descrizione) {
    auto* c = new QSpinBox;
    c->setObjectName(QString::fromLatin1(nome));
    // The range must come before the value: a QSpinBox starts at 0 to 99 and would turn a stored
    // -15 into 0.
    c->setRange(-impostazioniStampa::MAX_DECIMI, impostazioniStampa::MAX_DECIMI);
    c->setSuffix(QStringLiteral(" decimi di mm"));
    c->setValue(valore);
    c->setAccessibleName(descrizione);
    return c;
}
} // namespace

DlgCalibrazione::DlgCalibrazione(Prova provaPagina, QWidget* parent)
    : QDialog(parent), m_prova(std::move(provaPagina)) {
    setObjectName(QStringLiteral("dlgCalibrazione"));
    setWindowTitle(QStringLiteral("Calibrazione stampante"));
    auto* colonna = new QVBoxLayout(this);
    auto* spiega = new QLabel(QStringLiteral(
        "Se i dati non cadono nelle caselle del modulo prestampato, spostali qui: valori "
        "positivi spostano la stampa a destra e in basso, negativi a sinistra e in alto.\n"
        "La pagina di prova stampa i dati di un bollettino d'esempio e quattro tacche agli "
        "angoli dove la prima ricevuta finisce e il bollettino comincia: confrontala in "
        "controluce con un modulo."));
    spiega->setWordWrap(true);
    colonna->addWidget(spiega);

    // x and y are references to the dialog's public pointers, which this fills in. The click
    // handler keeps a reference to the layout, which must therefore outlive the dialog.
    auto gruppo = [&](const Impaginazione& imp, const QString& titolo, const char* nomeX,
                      const char* nomeY, const char* nomeProva, QSpinBox*& x, QSpinBox*& y) {
        const impostazioniStampa::Spostamento s = impostazioniStampa::spostamento(imp);
        auto* g = new QGroupBox(titolo);
        auto* modulo = new QFormLayout(g);
        x = casella(nomeX, s.decimiX, titolo + QStringLiteral(": spostamento orizzontale"));
        y = casella(nomeY, s.decimiY, titolo + QStringLiteral(": spostamento verticale"));
        modulo->addRow(QStringLiteral("Spostamento orizzontale:"), x);
        modulo->addRow(QStringLiteral("Spostamento verticale:"), y);
        auto* prova = new QPushButton(QStringLiteral("Stampa pagina di prova"));
        prova->setObjectName(QString::fromLatin1(nomeProva));
        prova->setAccessibleName(titolo + QStringLiteral(": stampa pagina di prova"));
        modulo->addRow(QString(), prova);
        connect(prova, &QPushButton::clicked, this, [this, &imp] {
            // Read at the click, so the page uses the boxes as they stand then. The callback takes
            // millimetres: 15 tenths become 1.5.
            const impostazioniStampa::Spostamento s = spostamento(imp);
            if (m_prova)
                m_prova(imp, {true, s.decimiX / 10.0, s.decimiY / 10.0});
        });
        colonna->addWidget(g);
    };
    gruppo(impaginazioneUnaRicevuta(), QStringLiteral("Bollettino ad una ricevuta"), "orizzontale1",
           "verticale1", "prova1", orizzontale1, verticale1);
    gruppo(impaginazioneDueRicevute(), QStringLiteral("Bollettino a due ricevute"), "orizzontale2",
           "verticale2", "prova2", orizzontale2, verticale2);

    auto* bottoni = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    bottoni->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    bottoni->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    // accept() is virtual, so OK runs the override below, which stores the shifts; reject()
    // bypasses it.
    connect(bottoni, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bottoni, &QDialogButtonBox::rejected, this, &QDialog::reject);
    colonna->addWidget(bottoni);
}

// The layout is recognised by its address, not its contents. Any object other than the two-receipt
// one, even a copy of it, gets the one-receipt boxes.
impostazioniStampa::Spostamento DlgCalibrazione::spostamento(const Impaginazione& imp) const {
    if (&imp == &impaginazioneDueRicevute())
        return {orizzontale2->value(), verticale2->value()};
    return {orizzontale1->value(), verticale1->value()};
}

// Both layouts are stored, whichever was edited, before the dialog closes.
void DlgCalibrazione::accept() {
    impostazioniStampa::impostaSpostamento(impaginazioneUnaRicevuta(),
                                           spostamento(impaginazioneUnaRicevuta()));
    impostazioniStampa::impostaSpostamento(impaginazioneDueRicevute(),
                                           spostamento(impaginazioneDueRicevute()));
    QDialog::accept();
}
