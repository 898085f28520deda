#pragma once

// A fuzzer's own checks: a broken one names its line and aborts, which libFuzzer reports with
// the input that broke it.
#include <cstdio>
#include <cstdlib>

inline void verificaAllaRiga(bool condizione, int riga) {
    if (!condizione) {
        std::fprintf(stderr, "verifica non riuscita alla riga %d\n", riga);
        std::abort();
    }
}
#define verifica(condizione) verificaAllaRiga((condizione), __LINE__)
