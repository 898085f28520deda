#!/usr/bin/env bash
# Sets up and runs every test: installs what is missing, builds with warnings as errors, runs
# CTest on a normal build and on an AddressSanitizer + UBSan build, then makes the Debian package
# and checks it (scripts/pacchetto.sh). Starts (and stops) the
# print queue that the end-to-end print test uses; under CI (CI=true) a missing queue fails
# that test, elsewhere the test is skipped and says why.
source "$(dirname "$0")/passi.sh"
radice=$(cd "$(dirname "$0")/.." && pwd)
cd "$radice"

passo "installazione dei pacchetti"
scripts/dipendenze.sh prove
lavori=$(nproc)

passo "preparazione della coda di stampa"
codice=0
stato_cups=$(scripts/cups.sh avvia "$$") || codice=$?
if [ "$codice" -eq 0 ]; then
    alla_fine 'scripts/cups.sh ferma "$stato_cups"'
elif [ "$codice" -eq 3 ]; then
    fallisci "un'altra prova sta usando la coda di stampa"
else
    echo "prova.sh: coda di stampa non pronta: la prova di stampa stampa_cups $([ "${CI:-}" = true ] && echo fallirà || echo sarà saltata)" >&2
fi

passo "configurazione della build normale"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug -DTARVESSI_WERROR=ON >/dev/null
passo "compilazione della build normale"
cmake --build build -j"$lavori"
passo "prove sulla build normale"
ctest --test-dir build --output-on-failure -j"$lavori"

passo "configurazione della build con AddressSanitizer e UBSan"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTARVESSI_WERROR=ON -DTARVESSI_SANITIZE=ON \
    -DTARVESSI_BENCH=OFF >/dev/null
passo "compilazione della build con AddressSanitizer e UBSan"
cmake --build build-asan -j"$lavori"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$radice/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
passo "prove sulla build con AddressSanitizer e UBSan"
ctest --test-dir build-asan --output-on-failure -j"$lavori"

passo "pacchetto Debian"
scripts/pacchetto.sh
