#!/usr/bin/env bash
# Installs the Debian packages Tarvessi needs to build, run and test, only those missing.
set -euo pipefail

pacchetti=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
    libcups2-dev fonts-liberation
    xvfb xauth imagemagick xdotool poppler-utils cups printer-driver-cups-pdf
    clang libclang-rt-dev
)

mancanti=()
for p in "${pacchetti[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        mancanti+=("$p")
    fi
done
[ ${#mancanti[@]} -eq 0 ] && exit 0

echo "Installo i pacchetti mancanti: ${mancanti[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${mancanti[@]}" >/dev/null
