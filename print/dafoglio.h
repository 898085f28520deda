#pragma once

#include "archives/elencocsv.h"
#include "slip/versamento.h"
#include "storage/esito.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// File > "Stampa bollettini da un foglio di calcolo…": one slip for every row of a sheet
// (.xlsx, .ods or .csv), each with its own payer, amount and reason.

// One slip of the sheet: the row it comes from and the slip as it will print.
struct BollettinoDaRiga {
    int linea = 0;
    Versamento versamento;
};

// What the user chooses in the window: the sheet, and what each column is taken for.
struct SceltaFoglio {
    QString foglio; // empty: the sheet selected when the file was saved
    // One entry for each column of the header, in sheet order: the field the column is taken
    // for, or none ("non usata"). Empty, or not one for each column: taken by their names.
    QList<std::optional<Campo>> colonne;
};

struct PianoFoglio {
    std::vector<BollettinoDaRiga> bollettini;
    QList<RigaScartata> rifiutate; // every refused row, in sheet order
    QList<int> totali;             // the rows of totals left out, by line
    QStringList fogli;             // the workbook's visible sheets (empty for CSV)
    QString foglio;                // the sheet read
    int lineaIntestazione = 1;
    QStringList intestazioni;            // the header's cells, in sheet order
    QList<std::optional<Campo>> colonne; // what each of them is taken for
    QList<Campo> dalModulo;              // the fields taken from the slip on screen
    Versamento modulo;                   // their values (the other fields empty)
    QStringList mancanti;                // the needed fields no column is taken for, by name
    QString bloccante;                   // why nothing can be printed; empty when the slips can be
    int nascoste = 0;                    // rows hidden by hand or by a filter
    int fuoriFiltro = 0;                 // rows below the filter's range
    qint64 centesimi = 0;                // the total of all the slips

    bool haColonna(Campo c) const { return colonne.contains(std::optional<Campo>(c)); }
    std::vector<Versamento> versamenti() const;
};

// The fields a column may be taken for, in the order the window lists them, and their names:
// cognome, nome, indirizzo, cap, località, importo, causale, causale2, conto, intestato,
// intestato2.
QList<Campo> campiFoglio();
QString nomeCampoFoglio(Campo c);
QStringList nomiColonneFoglio();

// Reads the sheet's bytes (`nomeFile` for its extension) into slips. The header is the first of
// the first rows that names two known columns (by their names and synonyms); `scelta` may say
// otherwise what each column is taken for. Each slip takes its payer, its amount and the rest
// from the row's cells, as the sheet shows them; of the slip on screen, `modulo`, only the
// account and its holder (when the sheet has no column for any of the three) and the reasons
// (when it has none for either) are taken, never the payer. Every value is checked with the
// form's own rules (valoreNonAmmesso, the amount box's separator and decimals, eight figures
// before the cents, the account check); an amount must be more than zero, in euro, and in
// cents. A row that breaks a rule is refused with its line and every reason, never cut or
// changed; a row whose payer is "totale", "totali" or "somma" is left out. A needed field with
// no column, or an account or holder that is nowhere, is said once in `bloccante`. A sheet with
// no known column among its first rows, or more slips than a list holds, is refused whole.
Esito preparaFoglio(const QByteArray& contenuto, const QString& nomeFile, const Versamento& modulo,
                    PianoFoglio& piano, const SceltaFoglio& scelta = {});

// The amount of a cell as the slip takes it ("35,50"), or empty with `motivo` saying why not:
// a number cell by its value (in cents, or rounded to the cents its format shows), a text with
// "€", "EUR" and spaces around its figures; never zero, negative, a percentage, a date or an
// error.
QString importoDaCella(const RigaFoglio& riga, qsizetype i, QString& motivo);

// The amount of a slip in cents, as it prints: the figures before the separator and the two
// cents of the amount in words.
qint64 centesimiDi(const Versamento& v);
// An amount in cents as the window shows it: "1.234,50 €".
QString euro(qint64 centesimi);
// The payer as the window shows it: "Rossi Mario".
QString nominativo(const Versamento& v);

// The PDF file names of a batch, one per slip: surname and first name, without the characters a
// file name cannot hold on any common system, ".pdf" at the end; a name that comes twice (case
// aside) gets " (2)", " (3)"...; an empty one is "bollettino".
QStringList nomiPdf(const std::vector<Versamento>& pagine);
