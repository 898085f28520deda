#!/usr/bin/env bash
# Runs every benchmark once, in a Release build of its own (build-bench/), and prints what each
# one says: the figures of tests/bench/README.md. Run it on a quiet machine (it prints the load
# before it starts); bench_avvio runs offscreen and under Xvfb, on a 1920 x 1080 screen both.
#   tests/bench/tutti.sh [rounds of bench_avvio, default 21]
source "$(dirname "$0")/../../scripts/passi.sh"
radice=$(cd "$(dirname "$0")/../.." && pwd)
giri=${1:-21}
build="$radice/build-bench"

passo "installazione dei pacchetti"
"$radice/scripts/dipendenze.sh" prove
passo "compilazione (Release, con i benchmark)"
cmake -S "$radice" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVESSI_BENCH=ON >/dev/null
cmake --build "$build" -j2 >/dev/null

echo "Macchina: $(nproc) processori; carico: $(cut -d' ' -f1-3 /proc/loadavg); $(date -u '+%F %H:%M') UTC; $(git -C "$radice" rev-parse --short HEAD)"
export QT_QPA_PLATFORM=offscreen
cartella=$(mktemp -d)
alla_fine 'rm -rf "$cartella"'
cd "$cartella"
for b in bench_comuni bench_cercacap bench_filebollettino bench_archivi bench_importa bench_stampa bench_perogni bench_foglio; do
    [ -x "$build/tests/$b" ] || continue
    passo "$b"
    echo "== $b"
    "$build/tests/$b"
done
passo "librerie_stampa.sh"
echo "== librerie_stampa.sh"
"$radice/tests/bench/librerie_stampa.sh" "$build"
passo "bench_avvio, $giri giri, offscreen e Xvfb"
echo "== bench_avvio"
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1920x1080x24 -dpi 96" "$build/tests/bench_avvio" "$giri"
