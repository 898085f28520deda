#!/usr/bin/env bash
# Sets up and starts Tarvessi: installs what building and running need (no test tools), builds,
# seeds the user's data folder from data/ on the first run (never overwriting the user's
# files), starts the program there.
source "$(dirname "$0")/passi.sh"
radice=$(cd "$(dirname "$0")/.." && pwd)

passo "installazione dei pacchetti"
"$radice/scripts/dipendenze.sh"
passo "configurazione"
cmake -S "$radice" -B "$radice/build-release" -DCMAKE_BUILD_TYPE=Release -DTARVESSI_BENCH=OFF >/dev/null
passo "compilazione"
cmake --build "$radice/build-release" --target tarvessi -j"$(nproc)" >/dev/null

passo "preparazione della cartella dei dati"
dati="${XDG_DATA_HOME:-$HOME/.local/share}/tarvessi"
mkdir -p "$dati"
for f in "$radice"/data/*; do
    nome=$(basename "$f")
    case "$nome" in *.md) continue ;; esac
    [ -e "$dati/$nome" ] || cp "$f" "$dati/$nome"
done

passo "avvio del programma"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Tarvessi: nessuno schermo disponibile (DISPLAY non impostato): avviare il programma da una sessione grafica." >&2
    _segnalato=1
    exit 1
fi
cd "$dati"
exec "$radice/build-release/tarvessi" "$@"
