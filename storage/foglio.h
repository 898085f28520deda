#pragma once

#include "storage/csv.h"
#include "storage/esito.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Lists as spreadsheet programs save them: a workbook (.xlsx of Excel and others, .ods of
// LibreOffice and others) or a CSV file. Of a workbook only the first sheet is read, as values:
// the text a cell holds, the number a number cell holds (its formula's result for a formula).

// What a workbook may hold, beyond the limits of a CSV file (MAX_BYTE_CSV): the XML a sheet
// unpacks to (a small file may unpack to gigabytes), and the rows that hold something (a list
// is at most 32 767 entries; room is left for the rows an import or a print refuses).
inline constexpr qint64 MAX_BYTE_XML = 512LL * 1024 * 1024;
inline constexpr int MAX_RIGHE_FOGLIO = 100000;
// Columns of a row beyond these are left out, as the CSV import leaves out those of its header.
inline constexpr int MAX_COLONNE_FOGLIO = 1000;

// The rows of a workbook's first sheet in the shape LettoreCsv gives them: RigaCsv::linea is the
// sheet's row number, a cell left empty (or missing between two cells) is an empty field, and
// RigaCsv::numeri marks the cells that hold a number, whose text is then the number written
// with "." and without exponent ("35.5", "1234"). Blank rows are left out. A file that is no
// workbook, is protected by a password, or is too large, gives an error in Italian.
Esito leggiCartella(const QByteArray& byte, TabellaCsv& tabella);

// Whether the file is a workbook by its first bytes: a zip archive (.xlsx, .ods) or an OLE2
// compound file (old .xls, or a workbook encrypted with a password).
bool sembraCartella(const QByteArray& byte);

// Whether a file name ends as a workbook's does.
bool nomeDiCartella(const QString& nomeFile);

// The rows of a list file of any kind, one at a time: a CSV file read as it goes, a workbook's
// first sheet read whole (the first use of the list decides which; the content decides, not the
// name: a CSV file saved as ".xlsx" is still refused as no workbook).
class RigheElenco {
public:
    RigheElenco();
    ~RigheElenco();
    RigheElenco(const RigheElenco&) = delete;
    RigheElenco& operator=(const RigheElenco&) = delete;

    // `nomeFile` is only looked at for its extension.
    Esito apri(const QByteArray& byte, const QString& nomeFile = {});
    // ';' for a workbook.
    QChar separatore() const;
    void limitaCampi(int quanti);
    bool prossima(RigaCsv& riga);

private:
    std::unique_ptr<LettoreCsv> m_csv;
    TabellaCsv m_cartella;
    qsizetype m_prossima = 0;
    int m_massimoCampi = -1;
};

// The filter of the open dialogs that read lists.
inline const QString FILTRO_FOGLI =
    QStringLiteral("Fogli di calcolo (*.xlsx *.ods *.csv);;Cartelle di Excel (*.xlsx);;"
                   "Fogli di LibreOffice (*.ods);;File CSV (*.csv);;Tutti i file (*)");
