#!/usr/bin/env bash
# End to end: the real program in a detached 80x25 tmux session starts a new contest in a
# directory that holds only POWIATY.DAT. The set-up form is filled in (station data, category,
# locator, the parallel keying port), the help pages follow and are paged to their end, the
# time is confirmed and the main screen shows the station in its panel; a few commands (DZW,
# DB, PAM) and one contact, which the database learns, follow. After the quit a second start
# reads the parameter file, the database option included, goes straight to the help pages,
# and the database fills in the county of a known call.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"

cp "$root/data/POWIATY.DAT" "$work/POWIATY.DAT"

# COM1 and LPT1 are recording ports, and with ports named the machine's own devices stay
# out: the port list is 1. COM1 and 2. LPT1.
ports=(--tone none --com1 "record:$work/com1.txt" --lpt1 "record:$work/lpt1.txt")

start() {
    rm -f "$work/exit-code"
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
        "'$binary' ${ports[*]} TEST; echo \$? > '$work/exit-code'"
}

param_line() { sed -n "$1p" "$work/TEST.PAR"; }

# --- the set-up form ------------------------------------------------------------------------
start
wait_for "ESC - zakoncz..."
wait_for "Z A W O D Y    T A L M I R ver. 1.5ß"
wait_for "NAZWA PLIKU :  TEST.LOG  &  TEST.PAR"
wait_for "RAPORT NADAWANY :                       (np:. S   KZ  SF/15)"
for text in SP9TAL KZ "JAN KOWALSKI" "UL. DLUGA 1" GORA; do
    send_keys -l "$text"
    send_keys Enter
done
wait_for " KATEGORIA "
wait_for "4. GR4 (UKF)"
send_keys 1 Enter
wait_for "KATEGORIA       :    KF NADMOR"
wait_for " LOKATOR "
send_keys -l "jo90ab"
send_keys Enter
wait_for " CW PORT "
wait_for "1. COM1"
wait_for "2. LPT1"
send_keys Enter # the bar starts on the second entry
wait_for "L O K A T O R   :    JO90AB      <ENTER> = akceptuj, ↓↑ = od nowa..."
[[ ! -e "$work/TEST.PAR" ]] || fail "the parameter file was written before the form was accepted"
send_keys Enter

# --- the parameter file ------------------------------------------------------------------------
wait_for " P O M O C "
[[ "$(wc -l <"$work/TEST.PAR")" == 20 ]] || fail "the parameter file has not 20 lines"
if LC_ALL=C grep -q -v $'\r$' "$work/TEST.PAR"; then
    fail "a line of the parameter file does not end with CR LF"
fi
expected=(SP9TAL KZ "JAN KOWALSKI" "UL. DLUGA 1" GORA "KF NADMOR" 890 JO90AB
    "CQ TEST  SP9TAL  SP9TAL" "%2 KZ" "TU  SP9TAL" SP9TAL "%1" "QRZ ? SP9TAL" "RST?" "?"
    "SRI QSO B4 " "%1#### %2 KZ" 0 FALSE)
for i in "${!expected[@]}"; do
    line="$(param_line $((i + 1)))"
    [[ "$line" == "${expected[$i]}"$'\r' ]] ||
        fail "parameter line $((i + 1)) is '${line%$'\r'}', not '${expected[$i]}'"
done
[[ -f "$work/TL_HF.DAT" ]] || fail "the HF callsign database was not created"

# --- the help pages: paged to the last line and back, left with Esc ------------------------------
wait_for "K O M E N D Y                STRONA1               ESC,↑,↓"
for _ in $(seq 1 40); do send_keys Down; done
wait_for "Najnowsze wersje programu na :         see README"
wait_for "+ (na koncu linii) -  zapisanie QSO + nadanie F3"
screen | grep -qF "K O M E N D Y" && fail "the first line still shows on the last page"
send_keys x
wait_for "Najnowsze wersje programu na :         see README"
send_keys Escape
wait_until_gone " P O M O C "

# --- the time confirmation and the main screen ---------------------------------------------------
wait_for " CZAS OK? "
send_keys Escape
wait_until_gone " CZAS OK? "
wait_for "P L I K   :   TEST"
wait_for "Z N A K   :   SP9TAL"
wait_for "PORT/RTS  :   LPT1/0 V"
wait_for "KONFIGUR. :  STAND."
wait_for "      1                     80  59  59             S"

# Alt-H opens the help pages again on their first page.
send_keys M-h
wait_for "K O M E N D Y                STRONA1"
send_keys Escape
wait_until_gone " P O M O C "

# A few commands typed into the call field: their values in the panel, the call field empty
# after each.
type_command() {
    send_keys -l "$1"
    send_keys Enter
}
type_command DZW600
wait_for "TON/SKR   :  WYL."
type_command DZW
wait_for "TON/SKR   :  600 Hz / WL."
type_command DB
wait_for "DB / SPR  :  WL. / WYL."
type_command PAM
wait_for "Dostepna pamiec dla "
screen | sed -n 25p | grep -qE "Dostepna pamiec dla [0-9]+ QSO\`s" ||
    fail "PAM shows: $(screen | sed -n 25p)"
wait_for "      1                     80  59  59             S"

# One contact on the new contest.
send_keys -l SP1ABC
send_keys Enter Enter Enter
send_keys -l GD
send_keys Enter
wait_for "SP1ABC         80  59  59  GD"
wait_for "      2                     80  59  59             S"
quit_program

# The database option was on: the new call was learned, padded to 14, with its county.
[[ "$(cat "$work/TL_HF.DAT")" == "SP1ABC        GD"$'\r' ]] ||
    fail "TL_HF.DAT holds: $(cat -A "$work/TL_HF.DAT")"
# A station known from an earlier contest, for the lookup after the restart.
printf 'SP2XYZ        KR\r\n' >>"$work/TL_HF.DAT"

# --- the second start reads the parameter file: no form ------------------------------------------
start
leave_help
screen | grep -qF "ESC - zakoncz..." && fail "the form was shown for an existing contest"
wait_for " CZAS OK? "
send_keys Escape
wait_until_gone " CZAS OK? "
wait_for "Z N A K   :   SP9TAL"
wait_for "PORT/RTS  :   LPT1/0 V"
wait_for "DB / SPR  :  WL. / WYL."
wait_for "SP1ABC         80  59  59  GD"
# The database fills in the county of the known call; the contact is logged with it and the
# known call is not learned again.
send_keys -l SP2XYZ
send_keys Enter
wait_for "SP2XYZ         80  59  59  KR"
send_keys Enter Enter Enter
wait_for "      3                     80  59  59             S"
quit_program
[[ "$(wc -l <"$work/TL_HF.DAT")" == 2 ]] || fail "a known call was learned again"
# Record 2 of the log: the call at offset 21 and the exchange at 44, each behind its length.
record2_call="$(dd if="$work/TEST.LOG" bs=1 skip=$((58 + 22)) count=6 2>/dev/null)"
record2_exchange="$(dd if="$work/TEST.LOG" bs=1 skip=$((58 + 44)) count=3 2>/dev/null | od -An -c | tr -s ' ')"
[[ "$record2_call" == SP2XYZ && "$record2_exchange" == " 002 K R" ]] ||
    fail "record 2 holds '$record2_call' with the exchange '$record2_exchange'"
[[ "$(param_line 6)" == $'KF NADMOR\r' ]] || fail "the category was not kept"
[[ "$(param_line 8)" == $'JO90AB\r' ]] || fail "the locator was not kept"
[[ "$(param_line 20)" == $'TRUE\r' ]] || fail "the database option switched on by DB was not kept"

echo "PASS: a new contest set up on the form, help pages, main screen, and a restart without the form"
