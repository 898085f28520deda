#!/usr/bin/env bash
# Takes the pictures of the README and of the user's guide, into docs/: the main window on other
# screens (a dark desktop theme, a 1024 x 600 netbook, a 1366 x 768 laptop, a scale factor of 2)
# and, into docs/guida/, the finder, the lists and what some menu commands open. Each runs on a
# virtual X server of that size, in a scratch data folder seeded from data/ and scratch settings.
#   scripts/schermate.sh
set -euo pipefail
radice=$(cd "$(dirname "$0")/.." && pwd)

"$radice/scripts/dipendenze.sh"
cmake -S "$radice" -B "$radice/build-release" -DCMAKE_BUILD_TYPE=Release -DTARVESSI_BENCH=OFF >/dev/null
cmake --build "$radice/build-release" --target schermate -j2 >/dev/null

dati=$(mktemp -d)
trap 'rm -rf "$dati"' EXIT
export XDG_CONFIG_HOME="$dati/.config"
for f in "$radice"/data/*; do
    case "$f" in *.md) ;; *) cp "$f" "$dati/" ;; esac
done
cd "$dati"
mkdir -p "$radice/docs/guida"

scatta() { # screen, output, [mode and its arguments], with QT_SCALE_FACTOR from the caller
    xvfb-run -a -s "-screen 0 $1x24 -dpi 96" "$radice/build-release/tools/schermate" "$radice/docs/$2" "${@:3}"
    echo "docs/$2"
}
scatta 1280x800 schermata-scura.png scuro
scatta 1024x600 schermata-1024x600.png
scatta 1366x768 schermata-1366x768.png
QT_SCALE_FACTOR=2 scatta 2732x1536 schermata-scala2.png

# The user's guide; the pictures after the lists show them filled.
scatta 1280x800 guida/cap.png cap
scatta 1280x800 guida/liste.png liste
scatta 1280x800 guida/anteprima.png menu mnufanteprima1
scatta 1280x800 guida/calibrazione.png menu mnufcalibrazione
printf 'cognome;nome;indirizzo;cap;località\nBianchi;Luisa;Via Po 3;10121;Torino\nVerdi;Giuseppe;Piazza Duomo 1;20121;Milano\nNeri;Anna;Via Etnea 10;95131;Catania\n' >"$dati/soci.csv"
scatta 1280x800 guida/importa.png menu mnumimpesec "$dati/soci.csv"
scatta 1280x800 guida/foglio.png menu mnuffoglio "$radice/tests/fixtures/foglio/soci.xlsx"
