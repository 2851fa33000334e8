#!/usr/bin/env bash
# End to end: Ctrl-L in the real program. The chooser's letter behind the last file loads
# nothing, a file that does not read is named on the message line and changes nothing, a
# good one is loaded; the contest goes on and ends regularly.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/contest_start.sh"

write_param_file "KF NADMOR" FALSE
# BAD.SET comes first (letter A): its speed line holds no number. FAST.SET is letter B.
printf 'FAST\r\n0\r\nTRUE\r\n500\r\n0\r\nFALSE\r\n 1.0000000000E+00\r\n900\r\nFALSE\r\n0\r\n' \
    >"$work/BAD.SET"
printf '40\r\n0\r\nTRUE\r\n600\r\n0\r\nFALSE\r\n 1.0000000000E+00\r\n900\r\nFALSE\r\n0\r\n' \
    >"$work/FAST.SET"
start_program
wait_for "KONFIGUR. :  STAND."

open_chooser() {
    send_keys C-l
    wait_for " ZALADUJ PAR. "
}

# C, one letter more than there are files, and Enter: nothing loaded, the program runs on.
open_chooser
send_keys C Enter
wait_until_gone " ZALADUJ PAR. "
wait_for "KONFIGUR. :  STAND."
wait_for "SZYBK.CW  :  32 WPM"

open_chooser
send_keys A Enter
wait_for "BLAD BAD.SET: linia 1 bez liczby; nie wczytano"
wait_for "KONFIGUR. :  STAND."
wait_for "SZYBK.CW  :  32 WPM"

# The contest goes on: a contact is logged, then a good file loads.
log_contact SP1ABC GD
wait_for "2                     80  59  59"
open_chooser
send_keys B Enter
wait_for "KONFIGUR. :  FAST"
wait_for "SZYBK.CW  :  40 WPM"

quit_program
[[ "$(log_text 1 21)" == SP1ABC ]] || fail "record 1 holds the call '$(log_text 1 21)'"

echo "PASS: Ctrl-L's extra letter and a file that does not read load nothing; the contest goes on"
