// libFuzzer target for the slip-file reader: any bytes a user might pick as a slip file.
#include "slipfiles/filebollettino.h"

#include <QBuffer>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

namespace {
// Small enough that the fuzzer's inputs reach it, so giving up on a long item gets exercised.
constexpr qsizetype LIMITE_PICCOLO = 16;

void verifica(bool condizione) {
    if (!condizione)
        std::abort();
}

// Reads up to twelve values and checks that the reader kept within its bounds.
QStringList leggi(const QByteArray& dati, qsizetype limite) {
    QBuffer buffer;
    buffer.setData(dati);
    buffer.open(QIODevice::ReadOnly);
    LettoreBollettino lettore(buffer, limite);
    QStringList valori;
    while (valori.size() < NUM_CAMPI) {
        const std::optional<QString> v = lettore.prossimoValore();
        if (!v)
            break;
        verifica(v->size() <= limite);
        valori << *v;
    }
    verifica(buffer.pos() <= NUM_CAMPI * (limite + 4) + 1);
    return valori;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray dati(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList piena = leggi(dati, MAX_BYTE_VOCE);
    const QStringList corta = leggi(dati, LIMITE_PICCOLO);

    // The limit only cuts a read short; it never changes a value read before it.
    verifica(corta.size() <= piena.size() && corta == piena.mid(0, corta.size()));

    // Twelve values we read, written as a slip file and read back, come back unchanged unless
    // one holds a quote (written unescaped, it ends the value on reading).
    if (piena.size() == NUM_CAMPI && !piena.join(QString()).contains(u'"')) {
        Versamento v;
        for (int i = 0; i < NUM_CAMPI; ++i)
            v.valori[i] = piena[i];
        verifica(leggi(scriviBollettino(v), MAX_BYTE_VOCE) == piena);
        // Whatever the values, the check of a load answers, and a refusal says why.
        const Esito controllo = controllaBollettino(v);
        verifica(bool(controllo) || !controllo.motivo.isEmpty());
    }
    return 0;
}
