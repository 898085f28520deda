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

# The command line is answered first, without a screen, and makes no data folder: --help and
# --version, an option the program does not know, two files at once.
while IFS='|' read -r nome codice_atteso risposta argomenti; do
    base=$scratch/riga-$nome
    # shellcheck disable=SC2086 # the arguments are words of the table
    lancia "$base" $argomenti
    codice=$?
    esito "$nome: codice" "$([ $codice -eq "$codice_atteso" ]; echo $?)"
    esito "$nome: risposta" "$(grep -q -e "$risposta" "$scratch/uscita"; echo $?)"
    esito "$nome: nessuno schermo cercato" "$(! grep -q 'nessuno schermo' "$scratch/uscita"; echo $?)"
    esito "$nome: senza cartella dei dati" "$([ ! -e "$base" ]; echo $?)"
done <<'TABELLA'
versione|0|^Tarvessi [0-9]|--version
aiuto|0|^Utilizzo: tarvessi|-h
sconosciuta|1|sconosciuta 'bogus'|--bogus a.trv
sconosciuta dopo il file|1|sconosciuta 'x'|a.trv -x
due file|1|un solo bollettino|a.trv b.trv
TABELLA
# After "--" a name that starts with "-" is a file: the folder is prepared as for any file.
base=$scratch/riga-file-col-trattino
lancia "$base" -- -strano.trv
esito "file dopo --: cartella preparata" "$([ -d "$base/tarvessi" ]; echo $?)"

echo "$passati passed, $falliti failed"
[ "$falliti" -eq 0 ]
