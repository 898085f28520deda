#!/usr/bin/env bash
# Prints the sample slip in both forms to PDF and turns the pages into the pictures
# docs/stampa1.png (one receipt, A4) and docs/stampa2.png (two receipts, A3, the slip's band).
set -euo pipefail
radice=$(cd "$(dirname "$0")/.." && pwd)
cd "$radice"

cmake -S . -B build >/dev/null
cmake --build build --target stampa_esempio -j2 >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
QT_QPA_PLATFORM=offscreen build/tools/stampa_esempio "$radice/data" "$tmp" >/dev/null
mkdir -p docs
# One receipt: the band between the two dotted lines and a little more (y 50 to 160 mm).
pdftoppm -r 110 -png -singlefile -x 0 -y 217 -W 1287 -H 477 "$tmp/stampa1.pdf" "$tmp/p1"
# Two receipts: the slip on the A3 sheet (x 40 to 420 mm, y 90 to 205 mm).
pdftoppm -r 85 -png -singlefile -x 134 -y 301 -W 1272 -H 385 "$tmp/stampa2.pdf" "$tmp/p2"
convert "$tmp/p1.png" -colorspace Gray -strip docs/stampa1.png
convert "$tmp/p2.png" -colorspace Gray -strip docs/stampa2.png
ls -l docs/stampa1.png docs/stampa2.png
