#!/usr/bin/env bash
# Installs the Debian packages Tarvessi needs, only those missing.
#   dipendenze.sh         what building and running the program need
#   dipendenze.sh prove   that and what the tests add (a virtual X server, the print queue,
#                         the fuzzer's compiler, the package and desktop-file checks (lintian
#                         and the MIME database's builder among them), the
#                         accessibility bus and its Python reader, and Qt's SVG plugins, which
#                         every desktop has and the sanitizer run must meet)
source "$(dirname "$0")/passi.sh"

programma=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-l10n-tools libgl-dev
    libcups2-dev fonts-liberation libquazip1-qt6-dev qpdf
)
prove=(
    xvfb xauth imagemagick xdotool poppler-utils cups printer-driver-cups-pdf
    clang libclang-rt-dev
    dpkg-dev file desktop-file-utils appstream lintian shared-mime-info
    dbus at-spi2-core python3-pyatspi
    libqt6svg6
)

passo "scelta dei pacchetti"
case "${1:-}" in
"") pacchetti=("${programma[@]}") ;;
prove) pacchetti=("${programma[@]}" "${prove[@]}") ;;
*) fallisci "argomento sconosciuto \"$1\" (uso: $0 [prove])" ;;
esac

mancanti=()
for p in "${pacchetti[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        mancanti+=("$p")
    fi
done
[ ${#mancanti[@]} -eq 0 ] && exit 0

echo "Installo i pacchetti mancanti: ${mancanti[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null; then
    sudo=(sudo)
else
    fallisci "servono i permessi di root per installare ${mancanti[*]} e sudo non c'è"
fi
export DEBIAN_FRONTEND=noninteractive
passo "aggiornamento dell'elenco dei pacchetti (apt-get update)"
"${sudo[@]}" apt-get update -qq
passo "installazione di ${mancanti[*]}"
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${mancanti[@]}" >/dev/null
