#!/usr/bin/env bash
# The print queue of the print tests: a cupsd of their own, never the machine's.
#   cups.sh avvia            makes a new folder, starts in it a cupsd that listens only on the
#                            socket <folder>/cups.sock, adds the cups-pdf queue "tarvessi-pdf"
#                            (that cupsd's default destination) writing into <folder>/pdf, and
#                            prints the folder on its last line of output. Programs reach the
#                            queue with CUPS_SERVER=<folder>/cups.sock;
#   cups.sh ferma CARTELLA   stops that cupsd and removes the folder;
#   cups.sh spegni CARTELLA  stops that cupsd and keeps its queue: CUPS not running, for a test;
#   cups.sh accendi CARTELLA starts it again.
# Everything the run adds lives in its folder (configuration, spool, cache, logs, the PDF files),
# so /etc/cups, the machine's printers and its default destination stay as they are, and two
# runs at the same time do not meet. The PDF goes through pdftocairo rather than Ghostscript on
# its way to PostScript, so the text stays text and pdftotext reads the words back.
source "$(dirname "$0")/passi.sh"
# The CUPS commands' answers are read in English.
export LC_ALL=C

coda=tarvessi-pdf
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
cups_pdf=/usr/lib/cups/backend/cups-pdf

# The CUPS programs of this script talk to the folder's cupsd only, and any settings file
# they might write for the user goes into the folder too.
usa_cartella() {
    export CUPS_SERVER="$1/cups.sock"
    export CUPS_SERVERROOT="$1/cliente"
}

in_funzione() { [[ $(lpstat -r 2>/dev/null) == *"is running"* ]]; }

# Why cupsd did not start: the last line it wrote.
perche_cupsd() {
    local riga
    riga=$(tail -n 1 "$1/log/error_log" 2>/dev/null || true)
    [ -n "$riga" ] || riga=$(tail -n 1 "$1/cupsd.log" 2>/dev/null || true)
    echo "${riga:-nessun messaggio nel suo registro}"
}

accendi() {
    local cartella=$1
    usa_cartella "$cartella"
    # cupsd reads its own files, not the client settings above.
    env -u CUPS_SERVER -u CUPS_SERVERROOT setsid cupsd -f -c "$cartella/etc/cupsd.conf" \
        -s "$cartella/etc/cups-files.conf" >"$cartella/cupsd.log" 2>&1 </dev/null &
    echo $! >"$cartella/cupsd.pid"
    for _ in $(seq 1 100); do
        in_funzione && return 0
        kill -0 "$(cat "$cartella/cupsd.pid")" 2>/dev/null ||
            fallisci "cupsd è terminato subito: $(perche_cupsd "$cartella")"
        sleep 0.1
    done
    fallisci "cupsd non risponde dopo 10 secondi: $(perche_cupsd "$cartella")"
}

spegni() {
    local cartella=$1 pid
    [ -s "$cartella/cupsd.pid" ] || return 0
    pid=$(cat "$cartella/cupsd.pid")
    # The number may belong to another process by now, after an interrupted run.
    if [ "$(cat "/proc/$pid/comm" 2>/dev/null || true)" = cupsd ]; then
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    fi
    rm -f "$cartella/cupsd.pid" "$cartella/cups.sock"
}

avvia() {
    passo "controllo di cups e cups-pdf"
    local manca=()
    for c in cupsd lpadmin lpstat unshare; do
        command -v "$c" >/dev/null || manca+=("$c")
    done
    [ -x "$cups_pdf" ] || manca+=("$cups_pdf")
    [ -r "$ppd" ] || manca+=("$ppd")
    [ ${#manca[@]} -eq 0 ] ||
        fallisci "manca ${manca[*]} (pacchetti cups e printer-driver-cups-pdf: scripts/dipendenze.sh prove)"
    [ "$(id -u)" -eq 0 ] ||
        fallisci "servono i permessi di root: cupsd fa girare cups-pdf come root"
    unshare --mount true 2>/dev/null ||
        fallisci "unshare --mount non è permesso: serve per dare a cups-pdf le impostazioni di questa prova"

    passo "preparazione della cartella della coda"
    cartella=$(mktemp -d "${TMPDIR:-/tmp}/tarvessi-cups.XXXXXX")
    # From here on a failure takes away what was done so far.
    alla_fine 'if [ -n "${cartella:-}" ]; then ferma "$cartella"; fi'
    # cupsd runs its filters as the user lp, which must reach the spool and the PPD.
    chmod 0755 "$cartella"
    mkdir -p "$cartella"/{etc,bin/backend,cups-pdf,pdf,spool/tmp,cache,stato,log,cliente}
    chmod 0755 "$cartella"/{etc,pdf}
    cat >"$cartella/etc/cups-files.conf" <<EOF
ServerRoot $cartella/etc
ServerBin $cartella/bin
RequestRoot $cartella/spool
TempDir $cartella/spool/tmp
CacheDir $cartella/cache
StateDir $cartella/stato
ErrorLog $cartella/log/error_log
AccessLog $cartella/log/access_log
PageLog $cartella/log/page_log
SystemGroup root
EOF
    cat >"$cartella/etc/cupsd.conf" <<EOF
Listen $cartella/cups.sock
LogLevel warn
MaxLogSize 0
Browsing No
WebInterface No
DefaultShared No
<Location />
  Order allow,deny
</Location>
EOF
    # The programs of the machine's CUPS, but for the backend: cups-pdf takes its settings
    # only from /etc/cups, so it runs in a mount namespace of its own where that folder is
    # this run's cups-pdf folder. Nothing is mounted for anyone else.
    local d
    for d in /usr/lib/cups/*; do
        if [ "$(basename "$d")" != backend ]; then ln -s "$d" "$cartella/bin/"; fi
    done
    cat >"$cartella/bin/backend/cups-pdf" <<EOF
#!/bin/sh
exec unshare --mount --propagation private sh -c \\
    'mount --bind "\$0" /etc/cups && exec $cups_pdf "\$@"' "$cartella/cups-pdf" "\$@"
EOF
    # Not executable by others: cupsd then runs it as root, as cups-pdf needs.
    chmod 0700 "$cartella/bin/backend/cups-pdf"
    cat >"$cartella/cups-pdf/cups-pdf-$coda.conf" <<EOF
Out $cartella/pdf
AnonDirName $cartella/pdf
Spool $cartella/spool/cups-pdf
Log $cartella/log
UserUMask 0022
Label 1
Grp root
EOF

    passo "avvio di cupsd"
    accendi "$cartella"

    passo "aggiunta della coda $coda"
    lpadmin -p "$coda" -E -v "cups-pdf:/$coda" -P "$ppd" \
        -o pdftops-renderer-default=pdftocairo -o printer-error-policy=abort-job
    lpadmin -d "$coda"
    echo "$_script: coda $coda pronta su $CUPS_SERVER, i PDF vanno in $cartella/pdf" >&2
    echo "$cartella"
    cartella=""
}

ferma() {
    local cartella=$1
    # Only a folder that "avvia" made.
    [[ -d $cartella && $(basename "$cartella") == tarvessi-cups.* ]] || return 0
    spegni "$cartella"
    rm -rf "$cartella"
}

case "${1:-}" in
avvia) avvia ;;
ferma | spegni | accendi)
    [ -n "${2:-}" ] || fallisci "manca la cartella della coda (l'ultima riga di 'cups.sh avvia')"
    passo "$1 ${2}"
    "$1" "$2"
    ;;
*)
    echo "uso: $0 avvia|ferma CARTELLA|spegni CARTELLA|accendi CARTELLA" >&2
    exit 2
    ;;
esac
