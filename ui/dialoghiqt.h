#pragma once

#include "ui/dialoghi.h"

// The real dialogs: message boxes without icon, Qt's file dialogs. (Qt's printer dialog comes
// with the printing code.)
class DialoghiQt : public Dialoghi {
public:
    void avviso(const QString& testo, const QString& titolo) override;
    bool domanda(const QString& testo, const QString& titolo, Predefinita predefinita) override;
    bool erroreAvvio(const QString& testo) override;
    QString nomeFileApri(const QString& titolo, const QString& filtro,
                         const QString& dove) override;
    QString nomeFileSalva(const QString& titolo, const QString& filtro, const QString& dove,
                          const QString& estensione) override;
    QString nomeCartella(const QString& titolo, const QString& dove) override;
    void beep() override;
};
