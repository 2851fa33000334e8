#!/usr/bin/env bash
# End to end: corrections of stored contacts in the real program. A call typed over an older
# line and left without Enter never reaches the log, neither by the regular end nor by a
# hang-up (SIGHUP, a closed terminal); a finished correction is stored, its record as it was
# goes to TEST.KOR, and the cursor goes back to the new line with what the operator had typed
# there, so that the next call is a new contact and no stored one is overwritten.
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/contest_start.sh"
source "$root/tests/e2e/contest_files.sh"

log_size() { stat -c %s "$work/TEST.LOG" 2>/dev/null || echo 0; }
# Row N of the log window.
log_row() { screen | sed -n "$((8 + $1))p"; }
wait_for_row() { # ROW PATTERN
    for _ in $(seq 1 300); do
        log_row "$1" | grep -Eq -- "$2" && return 0
        sleep 0.1
    done
    fail "row $1 never matched $2: $(log_row "$1")"
}

write_param_file "KF NADMOR" FALSE
write_log "$work" 3
cp "$work/TEST.LOG" "$work/original.log"

# --- typed over, left with Down, the regular end ------------------------------------------
start_program
wait_for_row 4 '^. +4 +80 +59 +59'
send_keys Up
send_keys -l DL5XYZ
wait_for_row 3 ' 3 1200 DL5XYZ'
send_keys Down
# The line shows its stored call again as the cursor leaves it.
wait_for_row 3 ' 3 1200 SP1A03 +80 +59 +59 +GD'
quit_program
cmp -s "$work/TEST.LOG" "$work/original.log" ||
    fail "the regular end wrote record 3 with the call '$(log_text 3 21)'"
[[ ! -e "$work/TEST.KOR" ]] || fail "a journal line was written for no correction"

# --- typed over, then the terminal hangs up ----------------------------------------------
start_program
wait_for_row 4 '^. +4 +80 +59 +59'
send_keys Up Up
send_keys -l DL5XYZ
wait_for_row 2 ' 2 1200 DL5XYZ'
pid="$(pgrep -P "$(tmux -L "$socket" display-message -p -t main '#{pane_pid}')" | head -1)"
[[ -n "$pid" ]] || fail "the program's process is not found"
kill -HUP "$pid"
wait_for_exit >/dev/null
cmp -s "$work/TEST.LOG" "$work/original.log" ||
    fail "the hang-up wrote record 2 with the call '$(log_text 2 21)'"
tmux -L "$socket" kill-session -t main 2>/dev/null || true

# --- a finished correction: stored, journalled, the cursor back on the new line ----------
start_program
wait_for_row 4 '^. +4 +80 +59 +59'
send_keys -l SP9NEW
wait_for_row 4 ' 4 +SP9NEW'
send_keys Up Up
send_keys -l SP2CCC
wait_for_row 2 ' 2 1200 SP2CCC'
send_keys Enter Enter Enter Enter
# Back on line 4, which still holds SP9NEW; line 3 is as it was.
wait_for_row 4 ' 4 +SP9NEW'
wait_for_row 3 ' 3 1200 SP1A03 +80 +59 +59 +GD'
for _ in $(seq 1 100); do [[ "$(log_text 2 21)" == SP2CCC ]] && break; sleep 0.1; done
[[ "$(log_text 2 21)" == SP2CCC ]] || fail "record 2 holds '$(log_text 2 21)' after the correction"
[[ "$(log_size)" == 174 ]] || fail "the correction made the log $(log_size) bytes"
# The next Enter goes on with the new line: a fourth contact, the third untouched.
send_keys Enter Enter Enter
send_keys -l GD
send_keys Enter
wait_for_row 5 '^. +5 +80 +59 +59'
for _ in $(seq 1 100); do [[ "$(log_size)" == 232 ]] && break; sleep 0.1; done
[[ "$(log_size)" == 232 ]] || fail "the log is $(log_size) bytes after the fourth contact"
[[ "$(log_text 3 21)" == SP1A03 ]] || fail "record 3 holds '$(log_text 3 21)'"
[[ "$(log_text 4 21)" == SP9NEW ]] || fail "record 4 holds '$(log_text 4 21)'"
cmp -s <(head -c 58 "$work/TEST.LOG") <(head -c 58 "$work/original.log") ||
    fail "record 1 changed"
quit_program

# The journal holds record 2 as it was, with the time of the correction: one line.
journal="$(cat "$work/TEST.KOR")"
pattern='^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}    2 211226 1200 80  SP1A02 {9}'
pattern+='59  59  GD        S     1'$'\r''$'
[[ "$journal" =~ $pattern ]] || fail "TEST.KOR holds: $(cat -A "$work/TEST.KOR")"

echo "PASS: unfinished typing over older lines stays off the disk; a correction is journalled and returns to the new line"
