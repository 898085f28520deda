#!/usr/bin/env bash
# The README's run command on a tree already built: from `./scripts/avvia.sh` to the main window
# on screen (a virtual X server), several rounds; the window is closed as soon as it shows. Prints
# each round and the median in milliseconds. The first round builds if anything changed.
#   tests/bench/bench_avvia.sh [rounds, default 11] [command, default scripts/avvia.sh]
set -euo pipefail
radice=$(cd "$(dirname "$0")/../.." && pwd)
giri=${1:-11}
comando=${2:-scripts/avvia.sh}
dati=$(mktemp -d)
trap 'rm -rf "$dati"' EXIT

# One round inside the virtual screen: prints the milliseconds to the window.
cat >"$dati/giro.sh" <<'GIRO'
#!/usr/bin/env bash
inizio=$(date +%s%N)
"$1/${2:-scripts/avvia.sh}" >/dev/null 2>&1 &
programma=$!
# Asked every 10 ms (xdotool's own --sync waits half a second between looks).
until xdotool search --onlyvisible --name '^Tarvessi$' >/dev/null 2>&1; do sleep 0.01; done
fine=$(date +%s%N)
pkill -P "$programma" 2>/dev/null || true
kill "$programma" 2>/dev/null || true
wait "$programma" 2>/dev/null || true
echo $(((fine - inizio) / 1000000))
GIRO
chmod +x "$dati/giro.sh"

echo "Macchina: $(nproc) processori; carico: $(cut -d' ' -f1-3 /proc/loadavg)"
# The first start builds and seeds the data folder: not counted.
XDG_DATA_HOME="$dati/share" XDG_CONFIG_HOME="$dati/config" \
    xvfb-run -a -s "-screen 0 1280x800x24" "$dati/giro.sh" "$radice" "$comando" >/dev/null
tempi=()
for _ in $(seq 1 "$giri"); do
    t=$(XDG_DATA_HOME="$dati/share" XDG_CONFIG_HOME="$dati/config" \
        xvfb-run -a -s "-screen 0 1280x800x24" "$dati/giro.sh" "$radice" "$comando")
    tempi+=("$t")
done
ordinati=$(printf '%s\n' "${tempi[@]}" | sort -n)
mediana=$(sed -n "$(((giri + 1) / 2))p" <<<"$ordinati")
echo "avvia.sh fino alla finestra: ${tempi[*]} ms; mediana $mediana ms (minimo $(head -1 <<<"$ordinati"), massimo $(tail -1 <<<"$ordinati"))"
