#!/usr/bin/env bash
# End to end: a command typed over the call of an older line of the real program runs, and
# the line keeps its call, on screen and in the log file written at the end.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/contest_start.sh"

write_param_file "KF NADMOR" FALSE
start_program
log_contact SP1ABC GD
log_contact SP2XYZ GD
wait_for "3                     80  59  59"
wait_for "TON/SKR   :  500 Hz / WL."

# Up to line 2, its call erased, SKR typed in its place.
send_keys Up
for _ in 1 2 3 4 5 6; do send_keys BSpace; done
send_keys -l SKR
send_keys Enter
wait_for "TON/SKR   :  500 Hz / WYL."
screen | sed -n 10p | grep -qF "SP2XYZ" || fail "line 2 lost its call on screen"

quit_program
[[ "$(log_text 1 21)" == SP1ABC ]] || fail "record 1 holds the call '$(log_text 1 21)'"
[[ "$(log_text 2 21)" == SP2XYZ ]] || fail "record 2 holds the call '$(log_text 2 21)'"

echo "PASS: a command typed into an older line ran and the line kept its call"
