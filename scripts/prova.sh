#!/usr/bin/env bash
# Sets up and runs every test: installs what is missing, builds with warnings as errors, runs
# CTest on a normal build and on an AddressSanitizer + UBSan build, then makes the Debian package
# and checks it (scripts/pacchetto.sh). Starts (and stops) the print queue of the print tests, a
# cupsd of this run alone (scripts/cups.sh) that the tests reach through CUPS_SERVER; the
# machine's printers and /etc/cups stay as they are. Under CI (CI=true) a missing queue fails
# the print tests, elsewhere they are skipped and say why.
source "$(dirname "$0")/passi.sh"
radice=$(cd "$(dirname "$0")/.." && pwd)
cd "$radice"

passo "installazione dei pacchetti"
scripts/dipendenze.sh prove
lavori=$(nproc)

passo "preparazione della coda di stampa"
if cartella_cups=$(scripts/cups.sh avvia); then
    alla_fine 'scripts/cups.sh ferma "$cartella_cups"'
    export CUPS_SERVER="$cartella_cups/cups.sock"
else
    # Without a queue of this run the tests must not find the machine's own.
    export CUPS_SERVER=/nonexistent/cups.sock
    echo "prova.sh: coda di stampa non pronta: le prove di stampa su CUPS $([ "${CI:-}" = true ] && echo falliranno || echo saranno saltate)" >&2
fi

passo "configurazione della build normale"
# The benchmarks are built here too (not run), so that they keep building.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug -DTARVESSI_WERROR=ON -DTARVESSI_BENCH=ON >/dev/null
passo "compilazione della build normale"
cmake --build build -j"$lavori"
passo "prove sulla build normale"
ctest --test-dir build --output-on-failure -j"$lavori"

passo "configurazione della build con AddressSanitizer e UBSan"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTARVESSI_WERROR=ON -DTARVESSI_SANITIZE=ON \
    >/dev/null
passo "compilazione della build con AddressSanitizer e UBSan"
cmake --build build-asan -j"$lavori"
# intercept_tls_get_addr=0: GCC 12's sanitizer runtime takes a thread-local block that a library
# loaded at run time allocates (libjpeg's, loaded by Qt's JPEG plugin for the slip pictures) for
# a glibc 2.19 one whenever it lands 16 bytes into a page, reads the allocator's header before it
# as the block's bounds and LeakSanitizer then crashes at exit scanning them. On glibc 2.25 and
# later those blocks are ordinary heap blocks, checked for leaks like any other, and the
# interceptor records nothing else.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$radice/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
passo "prove sulla build con AddressSanitizer e UBSan"
ctest --test-dir build-asan --output-on-failure -j"$lavori"

passo "pacchetto Debian"
scripts/pacchetto.sh
