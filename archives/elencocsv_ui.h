#pragma once

#include "archives/elencocsv.h"

#include <QDialog>
#include <functional>

class Dialoghi;
class FrmINF;
class QRadioButton;

// "Importa elenco da file" and "Esporta elenco su file" of the "Modifica" menu, one command per
// list; the main window connects them to its menu.

enum class SceltaImportazione { annulla, sostituisci, mantieni };

// Shows the plan and returns the user's answer; nothing is written before it returns.
using ConfermaImportazione = std::function<SceltaImportazione(const PianoImportazione&)>;

// The folder the open dialogs of lists start in: the one of the last list opened, or the user's
// documents; never the data folder, where the program runs.
QString cartellaFogli();
void ricordaCartellaFogli(const QString& file);

inline const QString FILTRO_CSV = QStringLiteral("File CSV (*.csv);;Tutti i file (*)");

// Asks for a file, reads it into a plan, shows the plan through `conferma` and, on confirm,
// writes it and shows the list again. Every refusal and failure is told in an "ATTENZIONE" box;
// then archive, counter and list are as they were.
void importaElenco(FrmINF& inf, Dialoghi& dialoghi, Archivio archivio,
                   const ConfermaImportazione& conferma);
// Asks for a file name, proposing the list's own file name in the user's documents, and writes the
// list there; a name typed without an extension gets ".csv".
void esportaElenco(Dialoghi& dialoghi, Archivio archivio);

// The window that shows an import before it is written: the first rows as they will be stored,
// the counts, the choice for entries already in the list, and the refused rows.
class FinestraImportazione : public QDialog {
    Q_OBJECT
public:
    explicit FinestraImportazione(const PianoImportazione& piano, QWidget* genitore = nullptr);
    SceltaImportazione scelta() const;

private:
    QRadioButton* m_sostituisci = nullptr;
};

// The real `conferma`: the window above, modal over `genitore`.
SceltaImportazione chiediConferma(QWidget* genitore, const PianoImportazione& piano);
