#!/usr/bin/env bash
# End to end: the keyer settings a contest was left with are those of its next start. The
# speed raised with Ctrl-PgUp (32 -> 42 WPM) and the QRQ step set with QRQ5, the program quit:
# TEST.KEY holds them, and the next start of TEST shows them on the panel. Another contest
# in the same directory starts at 32 WPM.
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
wait_for "SZYBK.CW  :  32 WPM"
send_keys C-PPage
wait_for "SZYBK.CW  :  42 WPM"
send_keys -l QRQ5
send_keys Enter
wait_for "CW AKCEL. :   5 WPM"
quit_program
[[ "$(head -1 "$work/TEST.KEY")" == $'42\r' ]] || fail "TEST.KEY holds no speed of 42"

start_program
wait_for "SZYBK.CW  :  42 WPM"
wait_for "CW AKCEL. :   5 WPM"
quit_program

cp "$work/TEST.PAR" "$work/OTHER.PAR"
rm -f "$work/exit-code"
tmux -L "$socket" new-session -d -s other -x 80 -y 25 -c "$work" \
    "'$binary' --tone none OTHER; echo \$? > '$work/exit-code'"
tmux -L "$socket" kill-session -t main 2>/dev/null || true
tmux -L "$socket" rename-session -t other main
leave_help
wait_for " CZAS OK? "
send_keys Escape
wait_for "SZYBK.CW  :  32 WPM"
quit_program
