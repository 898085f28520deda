// libFuzzer target for the workbook reader (.xlsx, .ods) and the slips of a sheet: any bytes a
// user might pick as a sheet.
#include "storage/foglio.h"
#include "tests/fuzz/verifica.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray dati(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Rows in sheet order, never blank, within the limits, each cell with its mark; nothing on
    // a failure.
    Cartella cartella;
    const Esito e = leggiCartella(dati, cartella);
    verifica(e.ok || cartella.righe.isEmpty());
    verifica(cartella.righe.size() <= MAX_RIGHE_FOGLIO);
    int ultima = 0;
    verifica(e.ok == cartella.fogli.contains(cartella.foglio));
    for (const RigaFoglio& r : cartella.righe) {
        verifica(r.linea > ultima);
        ultima = r.linea;
        verifica(!r.campi.isEmpty() && r.campi.size() <= MAX_COLONNE_FOGLIO);
        verifica(r.tipi.size() == r.campi.size() && r.valori.size() == r.campi.size());
        for (const QString& c : r.campi)
            verifica(c.size() <= MAX_CARATTERI_CAMPO + 1);
    }
    // The rows of a list read the same rows.
    RigheElenco righe;
    const Esito a = righe.apri(dati, QStringLiteral("elenco.xlsx"));
    verifica(a.ok == e.ok && a.motivo == e.motivo);
    RigaFoglio riga;
    qsizetype n = 0;
    while (a.ok && righe.prossima(riga))
        verifica(riga.campi == cartella.righe[n++].campi);
    verifica(!a.ok || n == cartella.righe.size());
    return 0;
}
