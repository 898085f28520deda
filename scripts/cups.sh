#!/usr/bin/env bash
# The print queue of the end-to-end print test.
#   cups.sh avvia [pid]
#                   starts cupsd if it is not running, adds the cups-pdf queue "tarvessi-pdf"
#                   writing into a new temporary folder of this run, makes it the default
#                   destination and prints that folder on its last line of output; the queue
#                   belongs to the process pid (by default the caller) until "ferma";
#   cups.sh ferma [cartella]
#                   removes what "avvia" added, puts back the previous default destination and
#                   the lpoptions files, and stops the cupsd that "avvia" started; a cupsd
#                   started here also leaves its state files behind, which go too. Without a
#                   folder it stops the run the queue belongs to now;
#   cups.sh cartella  prints the folder the queue writes its PDF files into.
# The queue and the default destination belong to the whole machine, so only one run has them
# at a time: while the run that set the queue up is alive, a second "avvia" refuses and says
# whose it is. The PDF goes through pdftocairo rather than Ghostscript on its way to PostScript,
# so the text stays text and pdftotext reads the words back.
source "$(dirname "$0")/passi.sh"
# The CUPS commands' answers are read in English.
export LC_ALL=C

coda=tarvessi-pdf
conf_coda="/etc/cups/cups-pdf-$coda.conf"
# Where cupsd keeps its state; what a cupsd started here adds there is taken away afterwards.
cartelle_cupsd=(/etc/cups /var/spool/cups /var/cache/cups /var/log/cups /run/cups)
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
lpoptions=(/etc/cups/lpoptions "$HOME/.cups/lpoptions")

in_funzione() { [[ $(lpstat -r 2>/dev/null) == *"is running"* ]]; }

# Why cupsd did not start: the last line it wrote.
perche_cupsd() {
    local riga
    riga=$(tail -n 1 "$stato/cupsd.log" 2>/dev/null || true)
    [ -n "$riga" ] || riga=$(tail -n 1 /var/log/cups/error_log 2>/dev/null || true)
    echo "${riga:-nessun messaggio nel suo registro}"
}

# The files under cupsd's folders, those that exist on this machine.
file_cupsd() {
    local c esistenti=()
    for c in "${cartelle_cupsd[@]}"; do
        if [ -d "$c" ]; then esistenti+=("$c"); fi
    done
    if [ ${#esistenti[@]} -gt 0 ]; then find "${esistenti[@]}" -type f | sort; fi
}

# The state folder of the run the queue belongs to, from the queue's own configuration.
stato_attuale() {
    [ -r "$conf_coda" ] || return 0
    sed -n 's|^Out[[:space:]]\{1,\}\(.*\)/pdf$|\1|p' "$conf_coda"
}

avvia() {
    local proprietario_nuovo=$1
    passo "controllo di cups e cups-pdf"
    local manca=()
    for c in cupsd lpadmin lpstat; do
        command -v "$c" >/dev/null || manca+=("$c")
    done
    [ -x /usr/lib/cups/backend/cups-pdf ] || manca+=(/usr/lib/cups/backend/cups-pdf)
    [ -r "$ppd" ] || manca+=("$ppd")
    [ ${#manca[@]} -eq 0 ] ||
        fallisci "manca ${manca[*]} (pacchetti cups e printer-driver-cups-pdf: scripts/dipendenze.sh prove)"
    [ "$(id -u)" -eq 0 ] || fallisci "servono i permessi di root per avviare cupsd e aggiungere una coda"

    passo "controllo di un'altra prova in corso"
    local vecchio
    vecchio=$(stato_attuale)
    if [ -n "$vecchio" ] && [ -d "$vecchio" ]; then
        local proprietario
        proprietario=$(cat "$vecchio/proprietario" 2>/dev/null || true)
        if [ -n "$proprietario" ] && kill -0 "$proprietario" 2>/dev/null; then
            echo "$_script: la coda $coda è già in uso dalla prova del processo $proprietario ($vecchio): attendere che finisca" >&2
            _segnalato=1
            exit 3
        fi
        echo "$_script: tolgo la coda lasciata dalla prova interrotta in $vecchio" >&2
        ferma "$vecchio"
    fi

    passo "preparazione della cartella di questa prova"
    stato=$(mktemp -d "${TMPDIR:-/tmp}/tarvessi-cups.XXXXXX")
    # The run that asked owns the queue until it ends or calls "ferma".
    echo "$proprietario_nuovo" >"$stato/proprietario"
    mkdir "$stato/pdf"
    chmod 0755 "$stato" "$stato/pdf"
    local f
    for f in "${lpoptions[@]}"; do
        if [ -e "$f" ]; then cp -p "$f" "$stato/$(echo "$f" | tr / _)"; fi
    done
    # From here on a failure takes away what was done so far.
    alla_fine 'if [ -n "${stato:-}" ]; then ferma "$stato"; fi'

    if ! in_funzione; then
        passo "avvio di cupsd"
        file_cupsd >"$stato/file-prima"
        mkdir "$stato/etc"
        for f in /etc/cups/*.conf /etc/cups/*.conf.O; do
            if [ -e "$f" ]; then cp -p "$f" "$stato/etc/"; fi
        done
        setsid cupsd -f >"$stato/cupsd.log" 2>&1 </dev/null &
        echo $! >"$stato/cupsd.pid"
        for _ in $(seq 1 100); do
            in_funzione && break
            kill -0 "$(cat "$stato/cupsd.pid")" 2>/dev/null ||
                fallisci "cupsd è terminato subito: $(perche_cupsd)"
            sleep 0.1
        done
        in_funzione || fallisci "cupsd non risponde dopo 10 secondi: $(perche_cupsd)"
    else
        lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p' >"$stato/predefinita" || true
    fi

    passo "aggiunta della coda $coda"
    cat >"$conf_coda" <<EOF
Out $stato/pdf
AnonDirName $stato/pdf
UserUMask 0022
Label 1
Grp root
EOF
    lpadmin -p "$coda" -E -v "cups-pdf:/$coda" -P "$ppd" \
        -o pdftops-renderer-default=pdftocairo -o printer-error-policy=abort-job
    lpadmin -d "$coda"
    echo "$_script: coda $coda pronta, i PDF vanno in $stato/pdf" >&2
    echo "$stato"
    stato=""
}

ferma() {
    local stato=$1
    passo "rimozione della coda $coda"
    [ -d "$stato" ] || return 0
    # The queue goes only when it is this run's.
    if [ "$(stato_attuale)" = "$stato" ]; then
        if in_funzione; then
            cancel -a -x "$coda" 2>/dev/null || true
            lpadmin -x "$coda" 2>/dev/null || true
            if [ -s "$stato/predefinita" ]; then
                lpadmin -d "$(cat "$stato/predefinita")" 2>/dev/null || true
            fi
        fi
        rm -f "$conf_coda"
    fi
    local f copia
    for f in "${lpoptions[@]}"; do
        copia="$stato/$(echo "$f" | tr / _)"
        if [ -e "$copia" ]; then
            cp -p "$copia" "$f"
        else
            rm -f "$f"
        fi
    done
    if [ -s "$stato/cupsd.pid" ]; then
        passo "arresto del cupsd avviato per la prova"
        local pid
        pid=$(cat "$stato/cupsd.pid")
        # After an interrupted run the number may belong to another process by now.
        if [ "$(cat "/proc/$pid/comm" 2>/dev/null || true)" = cupsd ]; then
            kill "$pid" 2>/dev/null || true
        fi
        for _ in $(seq 1 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        # The files cupsd wrote while it ran: new ones go, changed ones are put back.
        if [ -e "$stato/file-prima" ]; then
            file_cupsd | comm -13 "$stato/file-prima" - | while IFS= read -r f; do rm -f "$f"; done
        fi
        for f in "$stato"/etc/*; do
            if [ -e "$f" ]; then cp -p "$f" /etc/cups/; fi
        done
    fi
    rm -rf "$stato"
}

case "${1:-}" in
avvia) avvia "${2:-$PPID}" ;;
ferma)
    stato=${2:-$(stato_attuale)}
    if [ -n "$stato" ]; then ferma "$stato"; fi
    ;;
cartella)
    stato=$(stato_attuale)
    [ -n "$stato" ] || fallisci "la coda $coda non è preparata (scripts/cups.sh avvia)"
    echo "$stato/pdf"
    ;;
*)
    echo "uso: $0 avvia [pid]|ferma [cartella]|cartella" >&2
    exit 2
    ;;
esac
