#!/usr/bin/env bash
# Takes the README's pictures of the main window on other screens, into docs/: a dark desktop
# theme, a 1024 x 600 netbook, a 1366 x 768 laptop and a scale factor of 2. Each runs on a
# virtual X server of that size, in a scratch data folder seeded from data/.
#   scripts/schermate.sh
set -euo pipefail
radice=$(cd "$(dirname "$0")/.." && pwd)

"$radice/scripts/dipendenze.sh"
cmake -S "$radice" -B "$radice/build-release" -DCMAKE_BUILD_TYPE=Release -DTARVESSI_BENCH=OFF >/dev/null
cmake --build "$radice/build-release" --target schermate -j2 >/dev/null

dati=$(mktemp -d)
trap 'rm -rf "$dati"' EXIT
for f in "$radice"/data/*; do
    case "$f" in *.md) ;; *) cp "$f" "$dati/" ;; esac
done
cd "$dati"

scatta() { # screen, output, [scuro], with QT_SCALE_FACTOR from the caller
    xvfb-run -a -s "-screen 0 $1x24 -dpi 96" "$radice/build-release/tools/schermate" "$radice/docs/$2" ${3:-}
    echo "docs/$2"
}
scatta 1280x800 schermata-scura.png scuro
scatta 1024x600 schermata-1024x600.png
scatta 1366x768 schermata-1366x768.png
QT_SCALE_FACTOR=2 scatta 2732x1536 schermata-scala2.png
