#pragma once

#include "archives/elencocsv.h"
#include "slip/versamento.h"
#include "storage/esito.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// File > "Stampa bollettini da un foglio di calcolo…": one slip for every row of a sheet
// (.xlsx, .ods or .csv), each with its own payer, amount and reason.

// One slip of the sheet: the row it comes from and the slip as it will print.
struct BollettinoDaRiga {
    int linea = 0;
    Versamento versamento;
};

struct PianoFoglio {
    std::vector<BollettinoDaRiga> bollettini;
    QList<RigaScartata> rifiutate; // every refused row, in sheet order
    QStringList colonneIgnorate;   // header names that match no field
    QList<Campo> colonne;          // the fields the sheet has a column for, in sheet order
    qint64 centesimi = 0;          // the total of all the slips

    std::vector<Versamento> versamenti() const;
};

// The columns a sheet may have, by the names an import takes (case, accents, spaces aside):
// cognome, nome, indirizzo or via, cap, località or comune, importo, causale or causale1,
// causale2, conto, intestato or intestato1, intestato2.
QStringList nomiColonneFoglio();

// Reads the sheet's bytes (`nomeFile` for its extension) into slips. The first row names the
// columns; a field the sheet has no column for comes from `modulo`, the slip form as it stands
// (typically the account and its holder); a field it has a column for takes the row's cell,
// empty or not. Every value is checked with the form's own rules (valoreNonAmmesso, the amount
// box's separator and decimals, eight figures before the cents, the account check), and every
// slip needs a surname and an amount. A row that breaks a rule is refused with its line and
// every reason, never cut or changed. Number cells are taken as valoreDaNumero gives them.
// A sheet with no known column, or more slips than a list holds, is refused whole.
Esito preparaFoglio(const QByteArray& contenuto, const QString& nomeFile, const Versamento& modulo,
                    PianoFoglio& piano);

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
