#!/usr/bin/env bash
# Makes the Debian package <build>/pacchetto/tarvessi_<version>_amd64.deb and checks it:
# its files, its dependencies, lintian (no error or warning), the desktop entry, the metainfo,
# the slip files' MIME type, the icons, and that the
# launcher unpacked from it into a scratch folder seeds a data folder and starts the program,
# whose main window appears (on a virtual X server).
#   pacchetto.sh [build folder]     by default build-release, configured as a Release build
source "$(dirname "$0")/passi.sh"
radice=$(cd "$(dirname "$0")/.." && pwd)
cd "$radice"
build=${1:-build-release}

passo "installazione dei pacchetti"
scripts/dipendenze.sh prove

passo "configurazione della build $build"
# Only the program is built: the package needs nothing else, and cpack would otherwise build the
# tests too. A build folder given keeps its own build type.
if [ $# -eq 0 ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVESSI_BENCH=OFF \
        -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
else
    cmake -S . -B "$build" -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
fi
passo "compilazione della build $build"
cmake --build "$build" --target tarvessi -j"$(nproc)" >/dev/null

passo "creazione del pacchetto"
rm -rf "$build/pacchetto"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$build/pacchetto" >/dev/null
pacchetti=("$build"/pacchetto/tarvessi_*_amd64.deb)
[ ${#pacchetti[@]} -eq 1 ] && [ -f "${pacchetti[0]}" ] ||
    fallisci "atteso un solo tarvessi_*_amd64.deb in $build/pacchetto, trovati: ${pacchetti[*]}"
deb=${pacchetti[0]}

passo "controllo dei file del pacchetto"
icona=it.tarvessi.Tarvessi
misure=(16 22 24 32 48 64 128 256)
attesi=(
    ./usr/bin/tarvessi
    ./usr/libexec/tarvessi/tarvessi
    ./usr/libexec/tarvessi/tarvessi-stampa.so
    ./usr/share/applications/$icona.desktop
    ./usr/share/doc/tarvessi/FONTI-lista.md
    ./usr/share/doc/tarvessi/changelog.Debian.gz
    ./usr/share/doc/tarvessi/copyright
    ./usr/share/icons/hicolor/scalable/apps/$icona.svg
    ./usr/share/icons/hicolor/scalable/mimetypes/application-x-tarvessi-bollettino.svg
    ./usr/share/lintian/overrides/tarvessi
    ./usr/share/man/man1/tarvessi.1.gz
    ./usr/share/metainfo/$icona.metainfo.xml
    ./usr/share/mime/packages/$icona.xml
    ./usr/share/tarvessi/bollettino1.jpg
    ./usr/share/tarvessi/bollettino3.jpg
    ./usr/share/tarvessi/lista
    ./usr/share/tarvessi/guida/guida.md
    ./usr/share/tarvessi/guida/schermata.png
)
for m in "${misure[@]}"; do attesi+=("./usr/share/icons/hicolor/${m}x$m/apps/$icona.png"); done
# The guide's pictures, as many as docs/guida/ holds.
for f in docs/guida/*.png; do attesi+=("./usr/share/tarvessi/guida/guida/${f##*/}"); done
elenco=$(dpkg-deb -c "$deb")
diversi=$(diff <(printf '%s\n' "${attesi[@]}" | sort) \
    <(awk '$6 !~ /\/$/ {print $6}' <<<"$elenco" | sort) || true)
[ -z "$diversi" ] || fallisci "il pacchetto non contiene i file attesi (< attesi, > nel pacchetto): $(echo "$diversi" | grep '^[<>]' | tr '\n' ' ')"
for f in ./usr/bin/tarvessi ./usr/libexec/tarvessi/tarvessi; do
    grep -q "^-rwxr-xr-x .* $f\$" <<<"$elenco" || fallisci "$f non è eseguibile nel pacchetto"
done

passo "controllo delle dipendenze del pacchetto"
dipendenze=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6printsupport6 libqt6gui6 libcups2 libc6 fonts-liberation qt6-translations-l10n qpdf libquazip1-qt6-1; do
    [[ ", $dipendenze," == *", $d"[\ ,]* ]] || fallisci "manca la dipendenza $d in: $dipendenze"
done

passo "lintian"
# Every error and warning fails; the notes (I:, P:) are shown and let pass. The one tag the
# package overrides, and why, is in dist/lintian-overrides.
lintian --tag-display-limit 0 "$deb" >"$build/pacchetto/lintian.txt" 2>&1 || true
cat "$build/pacchetto/lintian.txt"
! grep -q '^[EW]: ' "$build/pacchetto/lintian.txt" ||
    fallisci "lintian ha trovato errori o avvisi nel pacchetto (elencati sopra)"

scratch=$(mktemp -d)
alla_fine 'rm -rf "$scratch"'
dpkg -x "$deb" "$scratch/radice"
condivisi=$scratch/radice/usr/share

passo "controllo della voce di menu e dei metadati AppStream"
desktop-file-validate "$condivisi/applications/$icona.desktop"
appstreamcli validate --no-net "$condivisi/metainfo/$icona.metainfo.xml" >/dev/null
versione=$(dpkg-deb -f "$deb" Version)
versione=${versione%-*} # the program's version, without the package's revision
grep -q "<release version=\"$versione\"" "$condivisi/metainfo/$icona.metainfo.xml" ||
    fallisci "i metadati AppStream non hanno la versione $versione del pacchetto tra le release"

passo "controllo del tipo MIME dei bollettini"
# The desktop's MIME database built from the package's file alone: *.trv is a slip, and the
# desktop entry opens that type.
mkdir -p "$scratch/mime/packages"
cp "$condivisi/mime/packages/$icona.xml" "$scratch/mime/packages/"
update-mime-database "$scratch/mime" >/dev/null 2>&1 || fallisci "update-mime-database rifiuta $icona.xml"
grep -qx "application/x-tarvessi-bollettino:\*.trv" "$scratch/mime/globs" ||
    fallisci "il database MIME non associa *.trv a application/x-tarvessi-bollettino"
grep -qx "MimeType=application/x-tarvessi-bollettino;" "$condivisi/applications/$icona.desktop" ||
    fallisci "la voce di menu non apre application/x-tarvessi-bollettino"

passo "controllo del modulo di stampa"
# The program loads tarvessi-stampa.so when something first prints; every symbol the module
# takes from outside must be in the installed program or in a library the two load.
programma=$scratch/radice/usr/libexec/tarvessi/tarvessi
modulo=$scratch/radice/usr/libexec/tarvessi/tarvessi-stampa.so
definiti=$({
    nm -D --defined-only "$programma"
    ldd "$programma" "$modulo" | awk '$2 == "=>" && $3 ~ /^\// {print $3}' | sort -u |
        while read -r libreria; do nm -D --defined-only "$libreria"; done
} | awk '{print $3}' | sed 's/@.*//' | sort -u)
mancanti=$(nm -D --undefined-only "$modulo" | awk '$1 == "U" {print $2}' | sed 's/@.*//' |
    sort -u | comm -23 - <(echo "$definiti"))
[ -z "$mancanti" ] ||
    fallisci "il modulo di stampa usa simboli che il programma installato non offre: $(echo "$mancanti" | head -5 | tr '\n' ' ')"

passo "controllo delle icone"
for m in "${misure[@]}"; do
    png=$condivisi/icons/hicolor/${m}x$m/apps/$icona.png
    [[ $(file -b "$png") == "PNG image data, $m x $m,"* ]] || fallisci "$png: $(file -b "$png")"
done
grep -q "<svg" "$condivisi/icons/hicolor/scalable/apps/$icona.svg" || fallisci "l'icona SVG non è un SVG"

# The user's data folder, as a later start finds it: an out-of-date shipped file, which the
# launcher brings up to date, and an archive of the user's, which it must leave alone.
casa=$scratch/casa
dati=$casa/.local/share/tarvessi
lanciatore=$scratch/radice/usr/bin/tarvessi
mkdir -p "$dati"
echo "vecchia lista" >"$dati/lista"
printf 'archivio dell utente' >"$dati/archesecutori"

passo "avvio del programma installato senza schermo"
if env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_DATA_HOME HOME="$casa" \
    "$lanciatore" >"$scratch/uscita" 2>&1; then
    fallisci "senza schermo il lanciatore doveva rifiutarsi di partire"
fi
[ "$(wc -l <"$scratch/uscita")" -eq 1 ] && grep -q "nessuno schermo disponibile" "$scratch/uscita" ||
    fallisci "senza schermo il lanciatore doveva dirlo in una riga, ha scritto: $(cat "$scratch/uscita")"

passo "riga di comando sbagliata: risposta senza creare nulla"
# An unknown option is named at once, before the data folder is made or a screen looked for.
casa_riga=$scratch/casa-riga
if env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_DATA_HOME HOME="$casa_riga" \
    "$lanciatore" --bogus >"$scratch/uscita" 2>&1; then
    fallisci "tarvessi --bogus doveva fallire"
fi
grep -q "sconosciuta 'bogus'" "$scratch/uscita" ||
    fallisci "tarvessi --bogus doveva nominare l'opzione sconosciuta, ha scritto: $(cat "$scratch/uscita")"
[ ! -e "$casa_riga" ] || fallisci "tarvessi --bogus ha creato $casa_riga"

passo "preparazione della cartella dei dati dal lanciatore"
for f in lista bollettino1.jpg bollettino3.jpg; do
    cmp -s "$condivisi/tarvessi/$f" "$dati/$f" || fallisci "il lanciatore non ha copiato $f aggiornato in $dati"
done
[ "$(cat "$dati/archesecutori")" = "archivio dell utente" ] ||
    fallisci "il lanciatore ha toccato l'archivio dell'utente"

passo "avvio del programma installato e comparsa della finestra principale"
export TARVESSI_LANCIATORE=$lanciatore
env -u QT_QPA_PLATFORM -u XDG_DATA_HOME HOME="$casa" xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash -c '
    "$TARVESSI_LANCIATORE" >/dev/null 2>&1 &
    programma=$!
    trovata=""
    for _ in $(seq 1 300); do
        kill -0 "$programma" 2>/dev/null || break
        if xdotool search --onlyvisible --name "^Tarvessi\$" >/dev/null 2>&1; then trovata=1; break; fi
        sleep 0.2
    done
    if [ -z "$trovata" ]; then
        if kill -0 "$programma" 2>/dev/null; then
            echo "la finestra principale non è comparsa entro un minuto" >&2
            kill "$programma"
        else
            wait "$programma" && codice=0 || codice=$?
            echo "il programma è terminato (codice $codice) prima di mostrare la finestra" >&2
        fi
        exit 1
    fi
    sleep 1
    # A start-up error shows its message box over the main window.
    if xdotool search --onlyvisible --name "^ATTENZIONE\$" >/dev/null 2>&1; then
        echo "il programma ha mostrato un messaggio di errore all avvio" >&2
        kill "$programma"
        exit 1
    fi
    # F1 opens the guide shipped with the package, without a message.
    xdotool search --onlyvisible --name "^Tarvessi\$" windowfocus --sync >/dev/null 2>&1 || true
    xdotool key F1
    guida=""
    for _ in $(seq 1 50); do
        if xdotool search --onlyvisible --name "^Guida di Tarvessi\$" >/dev/null 2>&1; then guida=1; break; fi
        sleep 0.2
    done
    if [ -z "$guida" ] || xdotool search --onlyvisible --name "^ATTENZIONE\$" >/dev/null 2>&1; then
        echo "F1 non ha aperto la guida installata" >&2
        kill "$programma"
        exit 1
    fi
    kill "$programma"
    wait "$programma" || true
'
[ -e "$dati/impost" ] || fallisci "il programma non ha creato impost nella cartella dei dati"
[ "$(cat "$dati/archesecutori")" = "archivio dell utente" ] ||
    fallisci "l'archivio dell'utente è cambiato"

echo "pacchetto.sh: $deb ($(du -k "$deb" | cut -f1) KiB) verificato; dipende da: $dipendenze"
