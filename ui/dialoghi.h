#pragma once

#include <QString>

class QWidget;

// Every message box and standard dialog of the program goes through here, so tests can answer
// them from a script and check what the user would have read.
class Dialoghi {
public:
    virtual ~Dialoghi() = default;

    // A notice with the single button OK and no icon.
    virtual void avviso(const QString& testo,
                        const QString& titolo = QStringLiteral("ATTENZIONE")) = 0;
    // A question with the buttons Yes and No; true when the user answers Yes. `predefinita` is
    // the button Enter presses: No where Yes would destroy much at a careless keystroke.
    enum class Predefinita { si, no };
    virtual bool domanda(const QString& testo, const QString& titolo,
                         Predefinita predefinita = Predefinita::si) = 0;
    // Start-up's "missing file" message: OK tries again (true), the second button ends the
    // program (false).
    virtual bool erroreAvvio(const QString& testo) = 0;
    // File dialogs: the chosen path, or empty text when cancelled. `titolo` names the command
    // (every desktop's chooser shows it as the window's title). They open on `dove`: a
    // folder, or for the save dialog a proposed file path; the platform's default folder when it
    // is empty. The save dialog adds `.estensione` (when given) to a name typed without an
    // extension, and asks before replacing an existing file: the file of the name it returns,
    // extension included.
    virtual QString nomeFileApri(const QString& titolo, const QString& filtro,
                                 const QString& dove = {}) = 0;
    virtual QString nomeFileSalva(const QString& titolo, const QString& filtro,
                                  const QString& dove = {}, const QString& estensione = {}) = 0;
    // A folder to write into, opening on `dove`; empty text when cancelled.
    virtual QString nomeCartella(const QString& titolo, const QString& dove = {}) = 0;
    virtual void beep() = 0;

    // Parent window for the real dialogs.
    void impostaGenitore(QWidget* genitore) { m_genitore = genitore; }

protected:
    QWidget* m_genitore = nullptr;
};
