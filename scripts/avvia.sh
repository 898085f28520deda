#!/usr/bin/env bash
# Sets up and starts Tarvessi: installs what building and running need (no test tools), builds,
# and starts the program with the same launcher the installed program has (dist/tarvessi.in),
# which seeds the user's data folder from data/ and never touches the user's files.
# Once built, a start runs neither the package manager nor CMake: the packages are checked again
# only when the system's package list has changed since the last check, the build only when a
# file the program is built from is newer than the last build.
source "$(dirname "$0")/passi.sh"
radice=$(cd "$(dirname "$0")/.." && pwd)
build=$radice/build-release
segno_pacchetti=$build/.pacchetti-controllati
segno_build=$build/.compilato

passo "installazione dei pacchetti"
if [ ! -e "$segno_pacchetti" ] || [ /var/lib/dpkg/status -nt "$segno_pacchetti" ]; then
    "$radice/scripts/dipendenze.sh"
    mkdir -p "$build"
    touch "$segno_pacchetti"
fi

# What the program is built from: everything but the build folders, the tests, the documents and
# Git's own files.
cambiato() {
    find "$radice" \( -path "$radice/build*" -o -path "$radice/.git" -o -path "$radice/tests" \
        -o -path "$radice/docs" \) -prune -o -type f -newer "$segno_build" -print -quit
}
if [ ! -e "$segno_build" ] || [ ! -x "$build/lanciatore/tarvessi" ] || [ -n "$(cambiato)" ]; then
    if [ ! -e "$build/CMakeCache.txt" ]; then
        echo "Prima compilazione di Tarvessi: su un computer con 2 core dura di solito 4-5 minuti;" \
            "le volte successive si ricompila solo ciò che è cambiato."
        passo "configurazione"
        cmake -S "$radice" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVESSI_BENCH=OFF >/dev/null
    fi
    passo "compilazione"
    # The mark is taken before the build: a file changed while it runs is built the next time.
    touch "$segno_build.nuovo"
    # CMake's percentages show how far it has got.
    cmake --build "$build" --target tarvessi -j"$(nproc)"
    mv -f "$segno_build.nuovo" "$segno_build"
fi

passo "avvio del programma"
# The launcher an installed Tarvessi has, made for this build and data/: it seeds the data folder
# and starts the program there.
exec "$build/lanciatore/tarvessi" "$@"
