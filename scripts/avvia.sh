#!/usr/bin/env bash
# Sets up and starts Tarvessi: installs what building and running need (no test tools), builds,
# and starts the program with the same launcher the installed program has (dist/tarvessi.in),
# which seeds the user's data folder from data/ and never touches the user's files.
source "$(dirname "$0")/passi.sh"
radice=$(cd "$(dirname "$0")/.." && pwd)

passo "installazione dei pacchetti"
"$radice/scripts/dipendenze.sh"
passo "configurazione"
cmake -S "$radice" -B "$radice/build-release" -DCMAKE_BUILD_TYPE=Release -DTARVESSI_BENCH=OFF >/dev/null
passo "compilazione"
cmake --build "$radice/build-release" --target tarvessi -j"$(nproc)" >/dev/null

passo "avvio del programma"
# The launcher an installed Tarvessi has, made for this build and data/: it seeds the data folder
# and starts the program there.
exec "$radice/build-release/lanciatore/tarvessi" "$@"
