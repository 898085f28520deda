#!/usr/bin/env bash
# Takes the README's screenshot of the main window, docs/schermata.png: builds the program,
# starts it on a virtual X server in a scratch data folder seeded from data/, types a sample
# slip with the keyboard alone (Enter moves from field to field) and grabs the window.
#   scripts/schermata.sh [output.png]
source "$(dirname "$0")/passi.sh"
radice=$(cd "$(dirname "$0")/.." && pwd)
uscita=$(realpath -m "${1:-$radice/docs/schermata.png}")

passo "installazione dei pacchetti"
"$radice/scripts/dipendenze.sh" prove
passo "compilazione"
cmake -S "$radice" -B "$radice/build-release" -DCMAKE_BUILD_TYPE=Release -DTARVESSI_BENCH=OFF >/dev/null
cmake --build "$radice/build-release" --target tarvessi -j2 >/dev/null

passo "preparazione di una cartella dei dati di prova"
dati=$(mktemp -d)
alla_fine 'rm -rf "$dati"'
for f in "$radice"/data/*; do
    case "$f" in *.md) ;; *) cp "$f" "$dati/" ;; esac
done

export TARVESSI_PROGRAMMA="$radice/build-release/tarvessi" TARVESSI_USCITA="$uscita"
mkdir -p "$(dirname "$uscita")"
cd "$dati"
passo "scrittura del bollettino di esempio e cattura della finestra"
# No window manager: the window has no frame and gets the keyboard from xdotool windowfocus.
xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" bash -euo pipefail -c '
    "$TARVESSI_PROGRAMMA" &
    programma=$!
    finestra=$(xdotool search --sync --onlyvisible --name "^Tarvessi\$" | head -n 1)
    sleep 1
    xdotool windowfocus --sync "$finestra"
    scrivi() { xdotool type --delay 15 "$1"; xdotool key Return; sleep 0.2; }
    scrivi "001234567890"
    scrivi "125,50"
    scrivi "Circolo culturale di esempio"
    scrivi ""
    scrivi "Quota associativa anno 2024"
    scrivi ""
    scrivi "Rossi"
    scrivi "Mario"
    scrivi "Via Roma 1"
    scrivi "00100"
    scrivi "Roma"
    sleep 0.5
    import -window "$finestra" "$TARVESSI_USCITA"
    kill "$programma"
    wait "$programma" || true
'
echo "Schermata salvata in $uscita"
