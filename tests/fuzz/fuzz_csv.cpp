// libFuzzer target for the CSV reader and the import plan: any bytes a user might pick as a
// list to import.
#include "archives/elencocsv.h"
#include "storage/codifica.h"
#include "storage/csv.h"
#include "storage/foglio.h"
#include "tests/fuzz/verifica.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray dati(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (sembraCartella(dati))
        return 0; // a workbook: fuzz_foglio's
    TabellaCsv tabella;
    if (!leggiCsv(dati, tabella)) {
        // Mixed encodings: every plan refuses the file whole.
        for (Archivio a : tuttiGliArchivi()) {
            PianoImportazione piano;
            verifica(!preparaImportazione(a, dati, piano));
        }
        return 0;
    }

    // Rows come in file order, each from a line of the file; good rows are never blank.
    const int linee = int(dati.count('\n') + dati.count('\r')) + 1;
    int ultima = 0;
    QList<QStringList> buone;
    for (const RigaCsv& r : tabella.righe) {
        verifica(r.linea > ultima && r.linea <= linee);
        ultima = r.linea;
        verifica(r.errore.isEmpty() != r.campi.isEmpty());
        // The export writes list entries, which are Windows-1252 text of a few dozen
        // characters: the round trip below is asked only of such rows. (A field is read up to
        // MAX_CARATTERI_CAMPO + 1 units of its text, bytes in UTF-8 and characters in UTF-16, so
        // a longer UTF-16 field written back as UTF-8 would come back cut; a field that begins
        // with U+FEFF would be taken for the byte-order mark.)
        const auto esportabile = [](const QString& c) {
            return c.toUtf8().size() <= MAX_CARATTERI_CAMPO && daCp1252(aCp1252(c)) == c;
        };
        if (r.errore.isEmpty() && std::all_of(r.campi.begin(), r.campi.end(), esportabile))
            buone << r.campi;
    }

    // The good rows, written as we export and read again, come back field for field.
    TabellaCsv riletta;
    verifica(leggiCsv(scriviCsv(buone), riletta).ok);
    verifica(riletta.righe.size() == buone.size());
    for (qsizetype i = 0; i < buone.size(); ++i)
        verifica(riletta.righe[i].errore.isEmpty() && riletta.righe[i].campi == buone[i]);

    // Every archive's plan over an empty archive: whole records, each row counted once.
    for (Archivio a : tuttiGliArchivi()) {
        PianoImportazione piano;
        if (!preparaImportazione(a, dati, piano))
            continue;
        const int lunghezza = descrizione(a).lunghezzaRecord;
        verifica(piano.esistenti.isEmpty());
        for (const QByteArray& record : piano.nuovi)
            verifica(record.size() == lunghezza);
        // The rows before the header (a title) are skipped, the header is no entry.
        const auto prima =
            std::count_if(tabella.righe.begin(), tabella.righe.end(),
                          [&](const RigaCsv& r) { return r.linea < piano.lineaIntestazione; });
        verifica(piano.nuovi.size() + piano.righeScartate == tabella.righe.size() - 1 - prima);
        verifica(piano.scartate.size() <= RIGHE_SCARTATE_ELENCATE);
        verifica(piano.anteprima.size() <= RIGHE_ANTEPRIMA);
    }
    return 0;
}
