#!/usr/bin/env bash
# End to end: the rates on the bottom line of the log frame follow the program's clock. A log
# of a scripted hour (one contact a minute from 11:00 to 11:59, two a minute from 12:41 to
# 12:50 on 21 December 2026); the clock set to 12:50 in the time dialog of the start, then to
# 13:00 with Alt-T, then one contact typed. The figures follow from the rule: the contacts of
# the last 10 minutes times 6, those of the last 60 minutes, the most of any 60 minutes.
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/contest_start.sh"
export LC_ALL=C.UTF-8

# record N HHMM: a contact of 80 m SSB with county GD, 1 point, at HHMM on 21 December 2026.
record() {
    printf '\x04%4d\x06211226\x04%s\x0380 \x06SP%04d\0\0\0\0\0\0\0\0\x0359 \x0359 \x02GD\0\0\0\0\0\0\0\x01S\x01\0' \
        "$1" "$2" "$1"
}

write_param_file KSO FALSE
n=0
for minute in $(seq 0 59); do
    n=$((n + 1))
    record "$n" "$(printf '11%02d' "$minute")"
done >"$work/TEST.LOG"
for minute in $(seq 41 50); do
    for _ in 1 2; do
        n=$((n + 1))
        record "$n" "$(printf '12%02d' "$minute")"
    done
done >>"$work/TEST.LOG"

# set_clock HHMM DDMMYY: the time dialog on screen, its two fields typed over.
set_clock() {
    wait_for " CZAS OK? "
    send_keys -l "$1"
    send_keys Enter
    send_keys -l "$2"
    send_keys Enter
    wait_until_gone " CZAS OK? "
}

rm -f "$work/exit-code"
tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
    "'$binary' --tone none TEST; echo \$? > '$work/exit-code'"
leave_help
set_clock 1250 211226
wait_for_on_row 20 "╚ 10' 120 60'  29 MX  60═"

# The time moves on without a contact: the line follows at the turn of the minute.
send_keys M-t
set_clock 1300 211226
wait_for_on_row 20 "╚ 10'   0 60'  20 MX  60═"

log_contact SP9ABC KR
wait_for_on_row 20 "╚ 10'   6 60'  21 MX  60═"
quit_program
