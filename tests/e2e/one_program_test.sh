#!/usr/bin/env bash
# End to end: one program per contest. While the real program runs on a contest, a second
# start on it in the same directory (a second terminal) stops with exit code 17 before it
# touches a file, saying on stderr which contest and which process holds it; the first goes
# on, and after both have ended every contact it logged is in the log. A SIGKILLed program
# leaves no lock behind: the next start runs. --summary only reads and needs no lock.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/contest_files.sh"

write_contest "$work"
no_ports="--tone none --com1 none --com2 none --com3 none --com4 none --lpt1 none --lpt2 none --lpt3 none"

# The program in the session "main", past the help pages and the time dialog.
start_first() {
    rm -f "$work/exit-code"
    tmux -L "$socket" kill-session -t main >/dev/null 2>&1 || true
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
        "'$binary' $no_ports TEST 2>'$work/stderr'; echo \$? > '$work/exit-code'"
    leave_help
    wait_for " CZAS OK? "
    send_keys Escape
    wait_until_gone " CZAS OK? "
}

# A second start in its own session: its exit code (or "timeout"), stderr in second-err.
second_start() {
    rm -f "$work/second-code"
    tmux -L "$socket" kill-session -t second >/dev/null 2>&1 || true
    tmux -L "$socket" new-session -d -s second -x 80 -y 25 -c "$work" \
        "'$binary' $no_ports TEST 2>'$work/second-err'; echo \$? > '$work/second-code'; sleep 30"
    for _ in $(seq 1 300); do
        [[ -s "$work/second-code" ]] && break
        tmux -L "$socket" capture-pane -p -t second 2>/dev/null | grep -qF " P O M O C " && break
        sleep 0.1
    done
    cat "$work/second-code" 2>/dev/null || echo "running"
}

log_contact() {
    send_keys -l "$1"
    send_keys Enter Enter Enter
    send_keys -l "$2"
    send_keys Enter
    wait_for "$1 "
}

logged_calls() { LC_ALL=C grep -a -o 'SP[0-9][A-Z]\{3\}' "$work/TEST.LOG" | tr '\n' ' '; }
state_of_files() { (cd "$work" && ls -A | grep -v -e '^stderr$' -e '^second-' -e '^exit-code$' | sort | xargs md5sum); }

start_first
first_pid="$(pgrep -P "$(tmux -L "$socket" display-message -p -t main '#{pane_pid}')" | head -1)"
log_contact SP1AAA GD
log_contact SP2BBB KR

before="$(state_of_files)"
code="$(second_start)"
[[ "$code" == 17 ]] || fail "the second start on the contest gives '$code', not exit code 17"
grep -qx "talmir: the contest TEST is open in another talmir (process $first_pid); two programs on" \
    "$work/second-err" || fail "the second start's stderr: $(cat "$work/second-err")"
[[ "$(state_of_files)" == "$before" ]] || fail "the refused start changed the files"
summary="$(cd "$work" && "$binary" --summary TEST 2>&1)" || fail "--summary beside the running program failed: $summary"

# The first program goes on logging, and ends regularly with all its contacts.
log_contact SP3CCC GD
quit_program
[[ "$(logged_calls)" == "SP1AAA SP2BBB SP3CCC " ]] || fail "the log holds: $(logged_calls)"

# A SIGKILLed program leaves no lock: the next start runs and logs.
start_first
log_contact SP4DDD KR
kill -KILL "$(pgrep -P "$(tmux -L "$socket" display-message -p -t main '#{pane_pid}')" | head -1)"
wait_for_exit >/dev/null
code="$(second_start)"
[[ "$code" == running ]] || fail "after a SIGKILL the next start gives exit code $code: $(cat "$work/second-err")"
# The hang-up of its session ends that program through its exit path, which writes the
# contest's files: it is waited for before the log is read and the directory removed.
second_pid="$(pgrep -P "$(tmux -L "$socket" display-message -p -t second '#{pane_pid}')" | head -1)"
tmux -L "$socket" kill-session -t second
for _ in $(seq 1 100); do
    kill -0 "$second_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$second_pid" 2>/dev/null && fail "the program of the second start did not end on the hang-up"
[[ "$(logged_calls)" == "SP1AAA SP2BBB SP3CCC SP4DDD " ]] || fail "the log holds: $(logged_calls)"

echo "PASS: a second program on a running contest is refused; the first keeps every contact"
