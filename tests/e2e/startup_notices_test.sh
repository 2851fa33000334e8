#!/usr/bin/env bash
# End to end: the notices of one start are all seen. A log with empty records (the repair
# notice) keyed through a COM1 whose device does not exist (the port notice): both stand
# together in the window " UWAGI " over the log while the time is confirmed; the port notice,
# said last, stays on the message line after it.
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/contest_files.sh"
export LC_ALL=C.UTF-8

write_contest "$work"
{
    log_record 1
    head -c 58 /dev/zero
} >"$work/TEST.LOG"

tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
    "'$binary' --tone none --com1 '$work/no-such-device' TEST; echo \$? > '$work/exit-code'"
leave_help
wait_for " CZAS OK? "
wait_for " UWAGI "
wait_for "Naprawiono 0 QSO, 1 pustych; oryginal w TEST.BAK"
wait_for "COM1 nie otwarty"
send_keys Escape
wait_until_gone " UWAGI "
wait_for_on_row 25 "COM1 nie otwarty"
quit_program
