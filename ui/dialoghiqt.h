#pragma once

#include "ui/dialoghi.h"

// The real dialogs: message boxes without icon, Qt's file and print dialogs.
class DialoghiQt : public Dialoghi {
public:
    // Qt's printer dialog comes with the printing code, which sets it when it is loaded: until
    // then nothing can be printed and impostaStampante answers false.
    using DialogoStampante = bool (*)(QPrinter& stampante, const QString& pdfProposto,
                                      QWidget* genitore);
    static DialogoStampante dialogoStampante;

    void avviso(const QString& testo, const QString& titolo) override;
    bool domanda(const QString& testo, const QString& titolo, Predefinita predefinita) override;
    bool erroreAvvio(const QString& testo) override;
    QString nomeFileApri(const QString& filtro, const QString& dove) override;
    QString nomeFileSalva(const QString& filtro, const QString& dove,
                          const QString& estensione) override;
    bool impostaStampante(QPrinter& stampante, const QString& pdfProposto) override;
    void beep() override;
};
