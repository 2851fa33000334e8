#!/usr/bin/env bash
# End to end: a terminal that stops reading cannot hold the key down. The real program sends
# an automatic CQ through a recording port; then its terminal stops reading (the tmux server
# is stopped, as a stalled remote connection would) and the program's screen output fills the
# terminal's buffer (it is asked to redraw the whole screen again and again). On SIGTERM the
# key is up within a few hundred milliseconds and nothing keys again, the program has ended
# within two seconds with exit code 143, and the parameter file and the log were written on
# the way out, all while the terminal still reads nothing.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/contest_files.sh"

write_contest "$work"
record="$work/keys.txt"
tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
    "'$binary' --tone none --com1 'record:$record' TEST; echo \$? > '$work/exit-code'"
server="$(tmux -L "$socket" display-message -p '#{pid}')"
resume_terminal() { kill -CONT "$server" 2>/dev/null || true; }
trap 'resume_terminal; cleanup' EXIT
# A failure while the terminal is stopped resumes it first, so that the screen can be shown
# and the server ends with the test.
eval "session_$(declare -f fail)"
fail() {
    resume_terminal
    session_fail "$@"
}

leave_help
wait_for " CZAS OK? "
send_keys Escape
wait_until_gone " CZAS OK? "
# A contact in the log, then the automatic CQ every second.
send_keys -l SP1AAA
send_keys Enter Enter Enter
send_keys -l GD
send_keys Enter
wait_for "SP1AAA "
send_keys -l CQCQ01
send_keys Enter
for _ in $(seq 1 100); do
    grep -q ' COM1 DTR 1$' "$record" 2>/dev/null && break
    sleep 0.1
done
grep -q ' COM1 DTR 1$' "$record" || fail "the automatic CQ keyed nothing"
pid="$(pgrep -P "$(tmux -L "$socket" display-message -p -t main "#{pane_pid}")" | head -1)"
[[ -n "$pid" ]] || fail "no program"
cp "$work/TEST.PAR" "$work/par-before"

# The terminal stops reading; whole-screen redraws fill its buffer until the program's
# writes to it no longer go through: its count of bytes written, less what went into the
# recording, grows by no more than the byte each signal writes into its wake-up pipe.
kill -STOP "$server"
written() { echo $(($(awk '/^wchar:/ { print $2 }' "/proc/$pid/io") - $(stat -c %s "$record"))); }
last="$(written)"
still=0
for _ in $(seq 1 150); do
    kill -WINCH "$pid"
    sleep 0.05
    now="$(written)"
    if ((now - last <= 2)); then
        still=$((still + 1))
        ((still >= 10)) && break
    else
        still=0
    fi
    last="$now"
done
((still >= 10)) || fail "the stopped terminal kept taking the program's output"
# The keying goes on meanwhile: the automatic CQ does not wait for the screen.
changes_before="$(grep -c ' COM1 DTR ' "$record")"
sleep 1.5
changes_stalled="$(grep -c ' COM1 DTR ' "$record")"
((changes_stalled > changes_before)) || fail "the automatic CQ stopped with the terminal"

start_ns="$(date +%s%N)"
kill -TERM "$pid"
sleep 0.3
lines_at_300ms="$(grep -c ' COM1 DTR ' "$record")"
[[ "$(last_level "$record" DTR)" == 0 ]] ||
    fail "300 ms after SIGTERM the key is still down: $(tail -2 "$record" | tr '\n' '|')"
ended_ns=""
for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
        ended_ns="$(date +%s%N)"
        break
    fi
    sleep 0.05
done
[[ -n "$ended_ns" ]] || fail "the program did not end within 5 s of SIGTERM"
elapsed_ms=$(((ended_ns - start_ns) / 1000000))
((elapsed_ms <= 2000)) || fail "the program took $elapsed_ms ms to end"
sleep 0.3
[[ "$(grep -c ' COM1 DTR ' "$record")" == "$lines_at_300ms" ]] || fail "the key moved again after SIGTERM"
[[ "$(last_level "$record" DTR)" == 0 ]] || fail "the recording does not end with the key up"

# The way out saved the files (the working time in the parameter file moved on), with the
# terminal still not reading.
for _ in $(seq 1 50); do
    [[ -s "$work/exit-code" ]] && break
    sleep 0.1
done
[[ "$(cat "$work/exit-code" 2>/dev/null)" == 143 ]] || fail "exit code $(cat "$work/exit-code" 2>/dev/null), not 143"
cmp -s "$work/TEST.PAR" "$work/par-before" && fail "the parameter file was not written on the way out"
LC_ALL=C grep -aq SP1AAA "$work/TEST.LOG" || fail "the log lost its contact"
resume_terminal

echo "PASS: SIGTERM with a stalled terminal: key up at once, ended after $elapsed_ms ms, files saved"
