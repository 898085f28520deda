#!/usr/bin/env bash
# Sets up and starts Tarvessi: installs what is missing, builds, seeds the user's data folder
# from data/ on the first run (never overwriting the user's files), starts the program there.
set -euo pipefail
radice=$(cd "$(dirname "$0")/.." && pwd)

"$radice/scripts/dipendenze.sh"
cmake -S "$radice" -B "$radice/build-release" -DCMAKE_BUILD_TYPE=Release -DTARVESSI_BENCH=OFF >/dev/null
cmake --build "$radice/build-release" --target tarvessi -j"$(nproc)" >/dev/null

dati="${XDG_DATA_HOME:-$HOME/.local/share}/tarvessi"
mkdir -p "$dati"
for f in "$radice"/data/*; do
    nome=$(basename "$f")
    case "$nome" in *.md) continue ;; esac
    [ -e "$dati/$nome" ] || cp "$f" "$dati/$nome"
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Tarvessi: nessuno schermo disponibile (DISPLAY non impostato): avviare il programma da una sessione grafica." >&2
    exit 1
fi
cd "$dati"
exec "$radice/build-release/tarvessi" "$@"
