#!/bin/bash
# kill -9 at random moments while payers are saved and deleted, then a start-up checks that no
# confirmed entry is lost, none comes back after its deletion, and no blank item appears.
#   tools/uccisioni/ciclo.sh [kills, default 100] [build folder, default build]
set -euo pipefail
giri=${1:-100}
build=${2:-build}
modo=${3:-}
cd "$(dirname "$0")/../.."
cmake --build "$build" --target prova_uccisioni -j2 >/dev/null
prova="$build/tools/prova_uccisioni"
dati=$(mktemp -d)
registro="$dati.registro"
esiti="$dati.esiti"
: >"$registro"
: >"$esiti"
for ((i = 1; i <= giri; i++)); do
    "$prova" lavora "$dati" "$i" $modo >>"$registro" &
    pid=$!
    # 20 to 400 ms: past start-up and into the saves and deletions
    sleep "0.$(printf '%03d' $((20 + RANDOM % 380)))"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
    "$prova" verifica "$dati" "$registro" | tee -a "$esiti" | sed "s/^/$i: /" >&2 || true
done
awk '!/^voci=/ { errori++; next }
{
    for (i = 1; i <= NF; i++) { if (split($i, kv, "=") == 2 && kv[1] != "interrotta" && kv[1] != "voci") somma[kv[1]] += kv[2] }
    interr[$NF == "interrotta=nessuna" ? "nessuna" : $(NF-1) " " $NF]++
}
END {
    printf "uccisioni: %d, verifiche non riuscite: %d\n", NR, errori
    for (k in somma) printf "%s: %d\n", k, somma[k]
    for (k in interr) printf "%s: %d\n", k, interr[k]
}' "$esiti"
echo "operazioni confermate: $(grep -c '^[+-I]' "$registro")"
rm -rf "$dati" "$registro" "$esiti"
