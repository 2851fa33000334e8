#!/usr/bin/env bash
# End to end: the real program marks the exchange being typed on the message line (row 25):
# a county not yet worked on the band as a new multiplier, one worked as such, a code that
# POWIATY.DAT does not list with a warning; after Enter the new multiplier is named, and the
# unknown county is logged as before (1 point, no multiplier).
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/contest_start.sh"
export LC_ALL=C.UTF-8


write_param_file KSO FALSE
start_program

send_keys -l SP1ABC
send_keys Enter Enter Enter
send_keys -l GD
wait_for_on_row 25 "NOWY MNOZNIK: GD (80m)"
send_keys Enter
wait_for_on_row 25 "QSO: nowy mnoznik GD (80m)"

send_keys -l SP2ABC
send_keys Enter Enter Enter
send_keys -l GD
wait_for_on_row 25 "GD juz zaliczony (80m)"
send_keys BSpace BSpace
send_keys -l QQ
wait_for_on_row 25 "UWAGA: QQ - nie ma w POWIATY.DAT"
send_keys Enter
# The contact stored: the new line 3 has the cursor, and the warning is gone with it.
wait_for "   3 "
for _ in $(seq 1 300); do
    screen | sed -n '25p' | grep -qF "UWAGA" || break
    sleep 0.1
done
screen | sed -n '25p' | grep -qF "UWAGA" && fail "the warning stayed after the contact"
quit_program

[[ "$(log_text 2 44)" == QQ ]] || fail "the unknown county was not logged as typed"
[[ "$(log_points 2)" == 1 ]] || fail "the unknown county scored $(log_points 2), not 1"
