#!/usr/bin/env bash
# The print queue of the end-to-end print test.
#   cups.sh avvia   starts cupsd if it is not running, adds the cups-pdf queue "tarvessi-pdf"
#                   writing into a temporary folder and makes it the default destination;
#   cups.sh ferma   removes what "avvia" added, puts back the previous default destination and
#                   the lpoptions files, and stops the cupsd that "avvia" started; a cupsd
#                   started here also leaves its state files behind, which go too.
#   cups.sh cartella  prints the folder the queue writes into.
# The PDF goes through pdftocairo rather than Ghostscript on its way to PostScript, so the text
# stays text and pdftotext reads the words back.
set -euo pipefail

coda=tarvessi-pdf
stato="${TMPDIR:-/tmp}/tarvessi-cups"
conf_coda="/etc/cups/cups-pdf-$coda.conf"
# Where cupsd keeps its state; what a cupsd started here adds there is taken away afterwards.
cartelle_cupsd=(/etc/cups /var/spool/cups /var/cache/cups /var/log/cups /run/cups)
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd

in_funzione() { lpstat -r 2>/dev/null | grep -q "is running"; }

avvia() {
    if [ -e "$stato/avviato" ]; then
        echo "cups.sh: la coda $coda è già stata avviata ($stato)" >&2
        return 0
    fi
    if ! command -v cupsd >/dev/null || [ ! -x /usr/lib/cups/backend/cups-pdf ]; then
        echo "cups.sh: cups o cups-pdf non installati, niente coda di prova" >&2
        return 0
    fi
    mkdir -p "$stato/pdf"
    chmod 0755 "$stato" "$stato/pdf"
    for f in /etc/cups/lpoptions "$HOME/.cups/lpoptions"; do
        if [ -e "$f" ]; then
            cp -p "$f" "$stato/$(echo "$f" | tr / _)"
        fi
    done

    if ! in_funzione; then
        find "${cartelle_cupsd[@]}" -type f 2>/dev/null | sort >"$stato/file-prima"
        mkdir -p "$stato/etc"
        cp -p /etc/cups/*.conf /etc/cups/*.conf.O "$stato/etc/" 2>/dev/null || true
        setsid cupsd -f >/dev/null 2>&1 </dev/null &
        echo $! >"$stato/cupsd.pid"
        for _ in $(seq 1 100); do
            in_funzione && break
            sleep 0.1
        done
        if ! in_funzione; then
            echo "cups.sh: cupsd non parte" >&2
            return 0
        fi
    else
        lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p' >"$stato/predefinita"
    fi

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
    touch "$stato/avviato"
    echo "cups.sh: coda $coda pronta, i PDF vanno in $stato/pdf"
}

ferma() {
    [ -e "$stato/avviato" ] || return 0
    if in_funzione; then
        cancel -a -x "$coda" 2>/dev/null || true
        lpadmin -x "$coda" 2>/dev/null || true
        if [ -s "$stato/predefinita" ]; then
            lpadmin -d "$(cat "$stato/predefinita")" 2>/dev/null || true
        fi
    fi
    rm -f "$conf_coda"
    for f in /etc/cups/lpoptions "$HOME/.cups/lpoptions"; do
        copia="$stato/$(echo "$f" | tr / _)"
        if [ -e "$copia" ]; then
            cp -p "$copia" "$f"
        else
            rm -f "$f"
        fi
    done
    if [ -s "$stato/cupsd.pid" ]; then
        pid=$(cat "$stato/cupsd.pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        # The files cupsd wrote while it ran: new ones go, changed ones are put back.
        find "${cartelle_cupsd[@]}" -type f 2>/dev/null | sort |
            comm -13 "$stato/file-prima" - | while IFS= read -r f; do rm -f "$f"; done
        for f in "$stato"/etc/*; do
            if [ -e "$f" ]; then cp -p "$f" /etc/cups/; fi
        done
    fi
    rm -rf "$stato"
    return 0
}

case "${1:-}" in
avvia) avvia ;;
ferma) ferma ;;
cartella) echo "$stato/pdf" ;;
*)
    echo "uso: $0 avvia|ferma|cartella" >&2
    exit 2
    ;;
esac
