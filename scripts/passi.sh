# Read by every script with `source`. A script names the step it is in with `passo "..."`; when
# a command fails the script ends with one line saying which step failed and why, never in
# silence. `alla_fine "comando"` adds a clean-up that runs when the script ends, however it ends.
set -Eeuo pipefail

_script=$(basename "$0")
_passo="preparazione"
_segnalato=""
_pulizie=()

passo() { _passo=$1; }

# Ends the script with the reason given, in the same form as a failed command.
fallisci() {
    echo "$_script: passo \"$_passo\" non riuscito: $*" >&2
    _segnalato=1
    exit 1
}

alla_fine() { _pulizie+=("$1"); }

_su_errore() {
    local codice=$? comando=$BASH_COMMAND
    # A subshell that fails is reported once, by the shell that started it.
    [ "$BASH_SUBSHELL" -eq 0 ] || return 0
    [ -z "$_segnalato" ] || return 0
    echo "$_script: passo \"$_passo\" non riuscito: il comando \"$comando\" è uscito con codice $codice" >&2
    _segnalato=1
}

_in_uscita() {
    local codice=$?
    trap - ERR
    local p
    for p in "${_pulizie[@]}"; do
        eval "$p" || echo "$_script: pulizia \"$p\" non riuscita" >&2
    done
    if [ "$codice" -ne 0 ] && [ -z "$_segnalato" ]; then
        echo "$_script: interrotto durante il passo \"$_passo\" (codice $codice)" >&2
    fi
    exit "$codice"
}

trap _su_errore ERR
trap _in_uscita EXIT
