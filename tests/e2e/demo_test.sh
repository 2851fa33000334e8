#!/usr/bin/env bash
# End to end: scripts/demo.sh, started in tmux as an operator would, keys nothing but its
# recording files. Started without a contest name it opens the ready demo contest, the
# sample contest's log keying COM1, whose first screen is a working log; F1 sends the CQ:
# the recording in the demo directory shows the key going down, the program holds no serial
# or parallel device open, and no other port's recording is made. --list-ports through the demo shows every
# port mapped to a recording, and a port named on the command line keeps its device.
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"

demo="$work/demo"
mkdir -p "$demo"
export TALMIR_DEMO_DIR="$demo" TALMIR_DEMO_BINARY="$binary"

# --- the port map of the demo -------------------------------------------------------------
map="$(bash "$root/scripts/demo.sh" --list-ports)"
for port in COM1 COM2 COM3 COM4 LPT1 LPT2 LPT3; do
    grep -qF -- "$port  " <<<"$map" || fail "the demo maps no $port: $map"
    grep -Eq -- "^$port  [0-9A-F]{3}h  record:$demo/keying-$port.txt\$" <<<"$map" ||
        fail "the demo does not record $port: $(grep -- "^$port" <<<"$map")"
done
grep -qxF "      $demo/keying-<PORT>.txt" <<<"$map" ||
    fail "the demo does not say where the keying is recorded: $map"
named="$(bash "$root/scripts/demo.sh" --com2=/dev/null --list-ports)"
grep -q '^COM2  2F8h  /dev/null  (not a serial device)$' <<<"$named" || fail "--com2 is not kept: $named"
grep -q "^COM1  3F8h  record:$demo/keying-COM1.txt\$" <<<"$named" ||
    fail "naming COM2 changed COM1: $named"

# --- the ready demo contest: started without a name, the sample contest's log ---------------
tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
    "bash '$root/scripts/demo.sh'; echo \$? > '$work/exit-code'; sleep 30"
# The help pages shown at the start, then the time confirmation.
leave_help
wait_for "P L I K   :   DEMO"
wait_for " CZAS OK? "
tmux -L "$socket" send-keys -t main Escape
wait_until_gone " CZAS OK? "
# A working log: the sample's 127 contacts counted, its last one on the page, the new line
# after it, and the keying port the demo contest names.
wait_for " RAZEM  127"
wait_for "LY9KRJ"
wait_for "    128 "
wait_for "PORT/RTS  :   COM1/0 V"
[[ -f "$demo/DEMO.LOG" && "$(sed -n 7p "$demo/DEMO.PAR")" == $'1020\r' ]] ||
    fail "the demo contest was not made from the sample"

tmux -L "$socket" send-keys -t main F1
recording="$demo/keying-COM1.txt"
for _ in $(seq 1 100); do
    if grep -q ' COM1 DTR 1$' "$recording" 2>/dev/null; then
        break
    fi
    sleep 0.05
done
grep -q ' COM1 DTR 1$' "$recording" 2>/dev/null ||
    fail "F1 did not key the recording: $(cat "$recording" 2>/dev/null)"

# The program's open files while it sends: the recording, and no port device.
program=""
for process in /proc/[0-9]*; do
    if [[ "$(readlink "$process/exe" 2>/dev/null)" == "$binary" &&
          "$(readlink "$process/cwd" 2>/dev/null)" == "$demo" ]]; then
        program="$process"
    fi
done
[[ -n "$program" ]] || fail "the demo's program is not found"
opened="$(for fd in "$program"/fd/*; do readlink "$fd" 2>/dev/null || true; done)"
grep -qxF "$recording" <<<"$opened" || fail "the recording is not open: $opened"
if grep -E '^/dev/(ttyS|ttyUSB|ttyACM|ttyAMA|parport|lp)' <<<"$opened"; then
    fail "the demo opened a real port device"
fi
others="$(cd "$demo" && ls keying-*.txt)"
[[ "$others" == keying-COM1.txt ]] || fail "other ports were opened: $others"

tmux -L "$socket" send-keys -t main Escape M-x
wait_for "Jestes pewien ? (T/N)"
tmux -L "$socket" send-keys -t main T
code="$(wait_for_exit)"
[[ "$code" == 0 ]] || fail "the demo ended with exit code $code"
# The key is up at the end, and the demo says again where the recording is.
[[ "$(grep ' COM1 DTR ' "$recording" | tail -1)" == *" COM1 DTR 0" ]] ||
    fail "the recording does not end with the key up"
for _ in $(seq 1 50); do
    (($(screen | grep -cF "LPT3 is recorded, not sent, in") >= 2)) && break
    sleep 0.1
done
(($(screen | grep -cF "LPT3 is recorded, not sent, in") >= 2)) ||
    fail "after the program the demo does not say again where the recording is"

echo "PASS: the demo keys its recording only"
