#pragma once

#include "ui/dialoghi.h"

// The real dialogs: message boxes without icon, Qt's file and print dialogs.
class DialoghiQt : public Dialoghi {
public:
    void avviso(const QString& testo, const QString& titolo) override;
    bool domanda(const QString& testo, const QString& titolo) override;
    bool erroreAvvio(const QString& testo) override;
    QString nomeFileApri(const QString& filtro) override;
    QString nomeFileSalva(const QString& filtro) override;
    bool impostaStampante(QPrinter& stampante) override;
    void beep() override;
};
