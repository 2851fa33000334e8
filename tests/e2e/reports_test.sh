#!/usr/bin/env bash
# End to end: the reports and configuration files of the real program in an 80x25 tmux
# session. Two contacts are logged; DRUKUJLOG writes the Cabrillo log through its dialog,
# ADIF the export (read back by the strict ADIF reader where node and tcadif are installed)
# and ADIF3 the export with the exchange;
# Ctrl-S saves the keyer, two speed keys change it and Ctrl-L loads it back; a start without a
# contest name (and with --cabrillo 3.0) lists the contests of the directory and continues the
# one typed, whose DRUKUJLOG writes version 3.0.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT and tests/tools)
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"

cp "$root/data/POWIATY.DAT" "$work/POWIATY.DAT"
param_file() {
    printf 'SP9TAL\r\nKR\r\nJAN KOWALSKI\r\nUL. DLUGA 1\r\nFIELD\r\nKF NADMOR\r\n1020\r\nJO90AB\r\n'
    for i in $(seq 1 10); do printf 'MSG%d\r\n' "$i"; done
    printf '0\r\nFALSE\r\n'
}
param_file > "$work/TEST.PAR"

keys() { tmux -L "$socket" send-keys -t main "$@"; }
text() { tmux -L "$socket" send-keys -t main -l "$1"; }

# Starts the program with the arguments given and waits for the log window, past the help
# pages and the time confirmation of the start-up.
start() {
    rm -f "$work/exit-code"
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
        "'$binary' --com1 none --com2 none --com3 none --com4 none --lpt1 none --lpt2 none --lpt3 none --tone none $*; echo \$? > '$work/exit-code'"
}
past_startup_dialogs() {
    leave_help
    wait_for "P L I K   :   $1"
    wait_for " CZAS OK? "
    keys Escape
    wait_until_gone " CZAS OK? "
}
quit() {
    keys M-x
    wait_for "Jestes pewien ? (T/N)"
    keys T
    local code
    code="$(wait_for_exit)"
    [[ "$code" == 0 ]] || fail "the program ended with exit code $code"
    tmux -L "$socket" kill-server >/dev/null 2>&1 || true
}
# Waits until the file exists and holds the text.
wait_for_file() {
    for _ in $(seq 1 50); do
        if [[ -f "$work/$1" ]] && LC_ALL=C grep -qF -- "$2" "$work/$1"; then
            return 0
        fi
        sleep 0.1
    done
    fail "$1 never held: $2"
}

start TEST
past_startup_dialogs TEST
calls=(SP1ABC SQ2XYZ)
exchanges=(GD KR)
for i in 0 1; do
    text "${calls[$i]}"
    keys Enter Enter Enter
    text "${exchanges[$i]}"
    keys Enter
    wait_for "$((i + 2))                     80  59  59"
done

# --- DRUKUJLOG and ADIF (commands of the call field) ----------------------------------------
if grep -q '"DRUKUJLOG"' "$root/src/commands/command_line.cpp"; then
    text DRUKUJLOG
    keys Enter
    wait_for "D R U K   L O G U  C A B R I L L O"
    wait_for "Niniejszym oswiadczam(y)"
    text "FT-1000"; keys Enter
    # The power is asked again until it is a number other than 0.
    keys Enter
    text "0"; keys Enter
    text "100"; keys Enter
    text "DIPOL"; keys Enter
    text "SP9TAL"; keys Enter
    text "SP9KAT"; keys Enter
    text "op@example.pl"; keys Enter
    wait_for " LOG ZAWODOW OK -> TEST.CBR ! "
    cbr="$work/TEST.CBR"
    [[ -f "$cbr" ]] || fail "DRUKUJLOG wrote no TEST.CBR"
    LC_ALL=C grep -q -v $'\r$' "$cbr" && fail "a line of TEST.CBR does not end with CR LF"
    for line in "START-OF-LOG: 2.0" "CALLSIGN: SP9TAL" "CATEGORY: KF" "PROVINCE : KR" \
        "CLAIMED-SCORE: 4" "CLUB: SP9KAT" "OPERATORS: SP9TAL" "E-MAIL: op@example.pl" \
        "SOAPBOX: RIG:FT-1000" "SOAPBOX: PWR:100" "SOAPBOX: ANT:DIPOL" "END-OF-LOG:"; do
        LC_ALL=C grep -qxF -- "$line"$'\r' "$cbr" || fail "TEST.CBR lacks the line: $line"
    done
    LC_ALL=C grep -qx $'SOAPBOX: SW:TALMIR ver 1.5\xe1\r' "$cbr" || fail "TEST.CBR lacks the version byte E1h"
    # The check of the log beside it: these two contacts are right.
    [[ "$(cat "$work/TEST.CHK" 2>/dev/null)" == $'Podejrzane QSO (sprawdz przed wyslaniem logu); nic nie zmieniono\r\nBrak\r' ]] ||
        fail "TEST.CHK holds: $(cat "$work/TEST.CHK" 2>/dev/null)"
    qso='QSO:  3500 PH 20[0-9]{2}-[01][0-9]-[0-3][0-9] [0-2][0-9][0-5][0-9] SP9TAL        59 '
    LC_ALL=C grep -qE "^${qso}     1 SP1ABC        59     GD 0"$'\r$' "$cbr" ||
        fail "TEST.CBR has no QSO line of SP1ABC: $(grep SP1ABC "$cbr")"
    LC_ALL=C grep -qE "^${qso}     2 SQ2XYZ        59     KR 0"$'\r$' "$cbr" ||
        fail "TEST.CBR has no QSO line of SQ2XYZ: $(grep SQ2XYZ "$cbr")"

    text ADIF
    keys Enter
    wait_for " CONVERSION READY -> TEST.ADI ! "
    adi="$work/TEST.ADI"
    [[ -f "$adi" ]] || fail "ADIF wrote no TEST.ADI"
    LC_ALL=C grep -qE $'^Eksport z Talmir ver 1.5\xe1 \\*\\*\\* SP9TAL \\*\\*\\* [0-9]{6} <eoh>\r$' "$adi" ||
        fail "the header of TEST.ADI: $(head -1 "$adi")"
    [[ "$(LC_ALL=C grep -c $'^<eor>\r$' "$adi")" == 2 ]] || fail "TEST.ADI does not hold two records"
    if command -v node >/dev/null 2>&1 && [[ -f "$root/tests/tools/node_modules/tcadif/package.json" ]]; then
        read_back="$(node "$root/tests/tools/read_adif.js" "$adi")" || fail "tcadif refused TEST.ADI: $read_back"
        [[ "$(cut -d'|' -f1,4,5,6,7 <<<"$read_back")" == $'SP1ABC|80M|SSB|59|59\nSQ2XYZ|80M|SSB|59|59' ]] ||
            fail "tcadif read TEST.ADI as: $read_back"
    else
        echo "NOTE: node or tcadif is missing; TEST.ADI is not read back by the ADIF reader"
    fi

    # ADIF3: the same file with the exchange of every record.
    text ADIF3
    keys Enter
    wait_for " CONVERSION READY -> TEST.ADI ! "
    LC_ALL=C grep -q $'^<adif_ver:5>3.1.4 ' "$adi" || fail "ADIF3 wrote no ADIF version: $(head -3 "$adi")"
    [[ "$(LC_ALL=C grep -c $'^<contest_id:6>TALMIR <srx_string:2>[A-Z]\\{2\\} <stx_string:2>KR ' "$adi")" == 2 ]] ||
        fail "TEST.ADI of ADIF3 lacks the exchange lines: $(cat "$adi")"
else
    echo "NOTE: DRUKUJLOG and ADIF are no commands in this build yet; their steps are left out"
fi

# --- Ctrl-S, a speed change, Ctrl-L ------------------------------------------------------
wait_for "SZYBK.CW  :  32 WPM"
keys C-s
wait_for " ZAPISZ PAR. "
wait_for " OPERATOR : "
text "FAST"; keys Enter
wait_until_gone " ZAPISZ PAR. "
[[ "$(cat "$work/FAST.SET" 2>/dev/null)" == $'32\r\n0\r\nTRUE\r\n500\r\n0\r\nFALSE\r\n 1.0000000000E+00\r\n900\r\nFALSE\r\n0\r' ]] ||
    fail "FAST.SET holds: $(od -c "$work/FAST.SET" | head -5)"
keys C-Right
wait_for "SZYBK.CW  :  34 WPM"
keys C-Right
wait_for "SZYBK.CW  :  36 WPM"
keys C-l
wait_for " ZALADUJ PAR. "
wait_for "A.  FAST"
keys A Enter
wait_for "KONFIGUR. :  FAST"
wait_for "SZYBK.CW  :  32 WPM"
quit

# --- a start without a contest name ---------------------------------------------------------
param_file > "$work/LATO.PAR"
param_file > "$work/ZIMA.PAR"
start --cabrillo 3.0
wait_for " ARCHIWUM ZAWODOW TALMIR "
wait_for "kB wolnych na dysku"
wait_for "Podaj nazwe pliku zawodow (max. 8 liter) :"
archive_row="$(screen | sed -n 10p)"
[[ "$archive_row" == *"  LATO          TEST          ZIMA"* ]] || fail "the archive shows: $archive_row"
screen | sed -n 11p | grep -qE "^    ║ +[0-9]+ kB wolnych na dysku" || fail "the free space row: $(screen | sed -n 11p)"
text "lato"; keys Enter
past_startup_dialogs LATO
# Started with --cabrillo 3.0, DRUKUJLOG names and writes version 3.0.
text DRUKUJLOG
keys Enter
wait_for "CABRILLO 3.0 (DRUKUJLOG2 / DRUKUJLOG3)"
text "FT-1000"; keys Enter
text "100"; keys Enter
keys Enter Enter Enter Enter
wait_for " LOG ZAWODOW OK -> LATO.CBR ! "
LC_ALL=C grep -qx $'START-OF-LOG: 3.0\r' "$work/LATO.CBR" || fail "LATO.CBR is no 3.0 log: $(head -2 "$work/LATO.CBR")"
LC_ALL=C grep -qx $'CATEGORY-OVERLAY: GR1\r' "$work/LATO.CBR" || fail "LATO.CBR names no group"
quit

echo "PASS: reports"
