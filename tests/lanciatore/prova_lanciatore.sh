#!/usr/bin/env bash
# prova_lanciatore.sh <launcher> <shipped data folder>
# Runs the launcher with no screen, so that it prepares the data folder and stops before the
# program; checks the folder it leaves. Prints "N passed, N failed".
set -u
lanciatore=$1
condivisi=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passati=0
falliti=0

esito() { # name, 0 = passed
    if [ "$2" -eq 0 ]; then passati=$((passati + 1)); else
        falliti=$((falliti + 1))
        echo "FALLITO: $1" >&2
    fi
}

# Runs the launcher on $1 as XDG_DATA_HOME, with the arguments after it; its output in
# $scratch/uscita.
lancia() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_DATA_HOME="$1" \
        timeout 10 "$lanciatore" "${@:2}" >"$scratch/uscita" 2>&1
}
modo() { stat -c %a "$1"; }
una_riga() { [ "$(wc -l <"$scratch/uscita")" -eq 1 ] && grep -q "$1" "$scratch/uscita"; }

# A new data folder is the user's alone, whatever the umask; the shipped files are copied in.
base=$scratch/nuova/share
(umask 022 && lancia "$base")
esito "cartella nuova 700" "$([ "$(modo "$base/tarvessi")" = 700 ]; echo $?)"
esito "file copiati" "$(cmp -s "$condivisi/lista" "$base/tarvessi/lista"; echo $?)"
esito "senza schermo in una riga" "$(una_riga 'nessuno schermo'; echo $?)"

# An existing folder keeps its mode; a copy left by a killed launcher goes.
base=$scratch/esistente
mkdir -p "$base/tarvessi" && chmod 750 "$base/tarvessi"
cp "$condivisi/lista" "$base/tarvessi/lista"
echo mezza >"$base/tarvessi/.lista.nuovo"
lancia "$base"
esito "cartella esistente 750" "$([ "$(modo "$base/tarvessi")" = 750 ]; echo $?)"
esito "avanzo tolto" "$([ ! -e "$base/tarvessi/.lista.nuovo" ]; echo $?)"

# What is not a regular file under a shipped name is refused in one line naming it, at once:
# cmp would wait for ever on a pipe.
for tipo in fifo cartella; do
    base=$scratch/$tipo
    mkdir -p "$base/tarvessi"
    if [ $tipo = fifo ]; then mkfifo "$base/tarvessi/lista"; else mkdir "$base/tarvessi/lista"; fi
    lancia "$base"
    codice=$?
    esito "$tipo rifiutata" "$([ $codice -eq 1 ]; echo $?)"
    esito "$tipo nominata in una riga" "$(una_riga "$base/tarvessi/lista non è un file"; echo $?)"
    esito "$tipo lasciata com'era" "$([ -e "$base/tarvessi/lista" ] && [ ! -f "$base/tarvessi/lista" ]; echo $?)"
done

# Launchers started together on a new data folder (files opened together from the file manager)
# all prepare it, none fails.
base=$scratch/insieme
for i in 1 2 3 4 5 6; do
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_DATA_HOME="$base" \
        timeout 10 "$lanciatore" >"$scratch/insieme$i" 2>&1 &
done
wait
esito "insieme, nessun errore di copia" "$(! grep -l "impossibile copiare" "$scratch"/insieme[1-6] >/dev/null; echo $?)"
esito "insieme, file copiati" "$(cmp -s "$condivisi/bollettino1.jpg" "$base/tarvessi/bollettino1.jpg"; echo $?)"
esito "insieme, nessuna copia a metà" "$([ -z "$(ls -A "$base/tarvessi" | grep nuovo)" ]; echo $?)"

# --help and --version answer without a screen, and make no data folder.
for opzione in --version -h; do
    base=$scratch/opzione$opzione
    lancia "$base" "$opzione"
    codice=$?
    esito "$opzione riesce" "$([ $codice -eq 0 ]; echo $?)"
    esito "$opzione risponde" "$(grep -q -e '^Tarvessi [0-9]' -e '^Utilizzo: tarvessi' "$scratch/uscita"; echo $?)"
    esito "$opzione senza cartella dei dati" "$([ ! -e "$base" ]; echo $?)"
done

echo "$passati passed, $falliti failed"
[ "$falliti" -eq 0 ]
