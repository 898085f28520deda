#!/usr/bin/env bash
# What loading the printing code at start-up would cost: the program started N times with
# `--version` (it loads its libraries and ends, no window), alternately as it is and with the
# printing module's own libraries (Qt Print Support, libcups and what they bring) preloaded, as
# if the program were linked with them. Prints the two medians.
#   tests/bench/librerie_stampa.sh <build folder> [N, default 61]
set -euo pipefail
build=${1:?cartella della build}
n=${2:-61}
programma="$build/tarvessi"
librerie=$(ldd "$build/tarvessi-stampa.so" | awk '/PrintSupport|libcups/ {print $3}' | paste -sd:)
durata() {
    local inizio fine
    inizio=$(date +%s%N)
    "$@" >/dev/null 2>&1
    fine=$(date +%s%N)
    echo $(((fine - inizio) / 1000))
}
senza=()
con=()
for _ in $(seq "$n"); do
    senza+=("$(durata env LD_PRELOAD= "$programma" --version)")
    con+=("$(durata env LD_PRELOAD="$librerie" "$programma" --version)")
done
mediana() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
echo "avvio senza le librerie di stampa: mediana $(mediana "${senza[@]}") µs"
echo "avvio con le librerie di stampa:   mediana $(mediana "${con[@]}") µs ($n giri alternati)"
