#!/usr/bin/env bash
# Sets up and runs every test: installs what is missing, builds with warnings as errors, runs
# CTest on a normal build and on an AddressSanitizer + UBSan build. Starts (and stops) the
# print queue that the end-to-end print test uses.
set -euo pipefail
radice=$(cd "$(dirname "$0")/.." && pwd)
cd "$radice"

scripts/dipendenze.sh
lavori=$(nproc)

if [ -x scripts/cups.sh ]; then
    scripts/cups.sh avvia
    trap 'scripts/cups.sh ferma' EXIT
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug -DTARVESSI_WERROR=ON >/dev/null
cmake --build build -j"$lavori"
(cd build && ctest --output-on-failure -j"$lavori")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTARVESSI_WERROR=ON -DTARVESSI_SANITIZE=ON \
    -DTARVESSI_BENCH=OFF >/dev/null
cmake --build build-asan -j"$lavori"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$radice/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd build-asan && ctest --output-on-failure -j"$lavori")
