#include "storage/comuni.h"

#include "storage/codifica.h"
#include "storage/filerecord.h"
#include "storage/percorsi.h"

#include <algorithm>

TabellaComuni tabComuni;

namespace {
// The texts of a loaded table, decoded in one block: every field of tabComuni is a view into
// it (QString::fromRawData), so the 25 000 fields cost no allocation each. A view shares the
// block with every copy made of it (a combo box item, a slip field), so a block is never freed;
// loading the same list again reuses the last block instead of adding one. A block given up
// that way is the last piece of the big tables' memory, so the rows that follow take its place.
using Blocco = std::vector<QChar, AllocatoreGrande<QChar>>;
const Blocco& bloccoTesti(Blocco testo) {
    static std::vector<Blocco> blocchi;
    if (blocchi.empty() || blocchi.back() != testo)
        blocchi.push_back(std::move(testo));
    return blocchi.back();
}
} // namespace

RecComune decodificaComune(const QByteArray& record) {
    return {leggiTesto(record, 0, 30), leggiTesto(record, 30, 2), leggiTesto(record, 32, 5)};
}

Esito caricaComuni() {
    // Read only: the program never writes "lista", so a list the user cannot write works too.
    // A missing one is still created empty, like every data file.
    FileRecord lista;
    if (Esito e = apriFileDati(lista, NOME_LISTA, LUNGHEZZA_COMUNE, Accesso::lettura); !e)
        return e;
    qint64 byte = 0;
    if (Esito e = lista.dimensione(byte); !e)
        return e;
    // The records the file reaches, a torn last one included (its missing bytes read as zero,
    // like any read past the end); none after NUM_COMUNI.
    const qsizetype record = qsizetype(
        (std::min<qint64>(byte, qint64(NUM_COMUNI) * LUNGHEZZA_COMUNE) + LUNGHEZZA_COMUNE - 1) /
        LUNGHEZZA_COMUNE);
    // A few hundred records at a time, each piece decoded straight into the block: the same
    // rows as reading them one by one, without 8304 reads or a copy of the whole file.
    constexpr qsizetype PER_VOLTA = 512;
    Blocco testo(std::size_t(record * LUNGHEZZA_COMUNE));
    QByteArray pezzo;
    for (qsizetype primo = 0; primo < record; primo += PER_VOLTA) {
        const qsizetype quanti = std::min(PER_VOLTA, record - primo);
        if (Esito e = lista.leggiRecord(int(primo + 1), int(quanti), pezzo); !e)
            return e;
        daCp1252(pezzo.constData(), pezzo.size(), testo.data() + primo * LUNGHEZZA_COMUNE);
    }
    if (Esito e = lista.chiudi(); !e)
        return e;
    const Blocco& blocco = bloccoTesti(std::move(testo));

    TabellaComuni righe;
    righe.reserve(NUM_COMUNI);
    for (qsizetype n = 0; n < record; ++n) {
        // A field ends at its first zero byte, which decodes to U+0000.
        auto campo = [&](int posizione, int larghezza) {
            const QChar* p = blocco.data() + n * LUNGHEZZA_COMUNE + posizione;
            const QChar* fine = std::find(p, p + larghezza, QChar(u'\0'));
            return QString::fromRawData(p, fine - p);
        };
        righe.push_back({campo(0, 30), campo(30, 2), campo(32, 5)});
    }
    righe.resize(NUM_COMUNI); // rows the file does not reach are blank
    tabComuni = std::move(righe);
    return Esito::riuscito();
}
