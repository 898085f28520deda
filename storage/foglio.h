#pragma once

#include "storage/csv.h"
#include "storage/esito.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Lists as spreadsheet programs save them: a workbook (.xlsx of Excel and others, .ods of
// LibreOffice and others) or a CSV file, read as the spreadsheet program shows it: the sheet
// that was selected when the file was saved (never a hidden one), each cell as the sheet shows
// it, the rows the user sees.

// What a workbook may hold, beyond the limits of a CSV file (MAX_BYTE_CSV): the XML a sheet
// unpacks to (a small file may unpack to gigabytes), and the rows that hold something (a list
// is at most 32 767 entries; room is left for the rows an import or a print refuses).
inline constexpr qint64 MAX_BYTE_XML = 512LL * 1024 * 1024;
inline constexpr int MAX_RIGHE_FOGLIO = 100000;
// Columns of a row beyond these are left out, as the CSV import leaves out those of its header.
inline constexpr int MAX_COLONNE_FOGLIO = 1000;

// What a cell holds, beyond the text it shows.
enum class TipoCella : quint8 { testo, numero, percentuale, data, errore };

// One row of a list. `campi` are the cells as the sheet shows them: a date as its format writes
// it ("31/03/2024"), a number with its format's decimals, grouping and symbols ("€ 33,33"), in
// the Italian way (comma before the decimals). A cell left empty (or missing between two cells)
// is an empty field. For a workbook's row `tipi` says what each cell is and `valori` holds a
// number cell's value (a percentage as a fraction, 0.15 for 15 %); a CSV row has no `tipi`: all
// its cells are text.
struct RigaFoglio {
    int linea = 0; // the sheet's row number, or the line of the file where the row begins
    QStringList campi;
    QList<TipoCella> tipi;
    QList<double> valori;
    QString errore; // why a CSV row could not be read; empty for a good row

    TipoCella tipo(qsizetype i) const { return i < tipi.size() ? tipi[i] : TipoCella::testo; }
    double valore(qsizetype i) const { return i < valori.size() ? valori[i] : 0; }
};

// A workbook's sheet as read: the rows that hold something and that the user sees.
struct Cartella {
    QStringList fogli; // the visible sheets, in the workbook's order
    QString foglio;    // the sheet read
    QList<RigaFoglio> righe;
    int nascoste = 0;    // rows holding something, hidden by hand or by a filter
    int fuoriFiltro = 0; // rows holding something below the range of the sheet's filter
};

// Reads the sheet `foglio` of a workbook, or the one selected when it was saved when `foglio` is
// empty or is no visible sheet of it (the first visible sheet when the selected one is hidden).
// Hidden rows, rows hidden by a filter and rows below a filter's range are left out, and
// counted; a merged cell gives its value to every cell it covers; blank rows are left out. A
// file that is no workbook, is protected by a password, or is too large, gives an error in
// Italian.
Esito leggiCartella(const QByteArray& byte, Cartella& cartella, const QString& foglio = {});

// Whether a cell holds a formula's error: an error cell of a workbook, or in a CSV file the text
// a spreadsheet shows for one ("#DIV/0!", "#VALORE!", "Err:502").
bool erroreFormula(const RigaFoglio& riga, qsizetype i);

// Whether the file is a workbook by its first bytes: a zip archive (.xlsx, .ods) or an OLE2
// compound file (old .xls, or a workbook encrypted with a password).
bool sembraCartella(const QByteArray& byte);

// Whether a file name ends as a workbook's does.
bool nomeDiCartella(const QString& nomeFile);

// The rows of a list file of any kind, one at a time: a CSV file read as it goes, a workbook's
// sheet read whole (the content decides, not the name: a CSV file saved as ".xlsx" is still
// refused as no workbook).
class RigheElenco {
public:
    RigheElenco();
    ~RigheElenco();
    RigheElenco(const RigheElenco&) = delete;
    RigheElenco& operator=(const RigheElenco&) = delete;

    // `nomeFile` is only looked at for its extension; `foglio` as leggiCartella takes it.
    Esito apri(const QByteArray& byte, const QString& nomeFile = {}, const QString& foglio = {});
    // ';' for a workbook.
    QChar separatore() const;
    // Of a workbook (empty for a CSV file): its visible sheets and the one read, and the rows
    // left out as leggiCartella says.
    QStringList fogli() const { return m_cartella.fogli; }
    QString foglio() const { return m_cartella.foglio; }
    int nascoste() const { return m_cartella.nascoste; }
    int fuoriFiltro() const { return m_cartella.fuoriFiltro; }
    void limitaCampi(int quanti);
    bool prossima(RigaFoglio& riga);

private:
    std::unique_ptr<LettoreCsv> m_csv;
    Cartella m_cartella;
    qsizetype m_prossima = 0;
    int m_massimoCampi = -1;
};
// The filter of the open dialogs that read lists.
inline const QString FILTRO_FOGLI =
    QStringLiteral("Fogli di calcolo (*.xlsx *.ods *.csv);;Cartelle di Excel (*.xlsx);;"
                   "Fogli di LibreOffice (*.ods);;File CSV (*.csv);;Tutti i file (*)");
