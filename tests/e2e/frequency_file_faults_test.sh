#!/usr/bin/env bash
# End to end: the frequency file TEST.FRQ is a side file; what goes wrong with it costs
# frequencies and never a contact nor the contest. The radio is hamlib's dummy behind a real
# rigctld on 3.512 MHz CW. A directory in the file's place: each contact is stored, the
# message line names the file and its cause, the regular end gives exit status 0. A file
# whose last line has no line end gets it before the next line. A full disk that takes only
# the first bytes of a line (a short write, on a small tmpfs, where the machine lets us mount
# one): the file is cut back to what it held and the contest goes on. A SIGKILL between the
# start-up repair's renames (the log written anew, not yet its frequency file; strace's fault
# injection kills the program at the frequency file's rename): the next start gives no
# contact the frequency of another. Each line names its contact's time, band and call.
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/contest_start.sh"
source "$root/tests/e2e/rigctld_support.sh"

full="$work/full"
unmount_full() { umount -l "$full" 2>/dev/null || true; }
trap 'unmount_full; stop_daemon; cleanup' EXIT

log_size() { stat -c %s "$1/TEST.LOG" 2>/dev/null || echo 0; }
wait_for_size() { # FILE BYTES
    for _ in $(seq 1 100); do
        [[ "$(stat -c %s "$1" 2>/dev/null || echo 0)" == "$2" ]] && return 0
        sleep 0.1
    done
    fail "$1 is $(stat -c %s "$1" 2>/dev/null || echo 0) bytes, not $2"
}
# The program on TEST in DIR with rig control.
start_in() {
    rm -f "$work/exit-code"
    tmux -L "$socket" kill-session -t main 2>/dev/null || true
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$1" \
        "'$binary' --tone none --rigctld 127.0.0.1:$port TEST; echo \$? > '$work/exit-code'"
    leave_help
    wait_for " CZAS OK? "
    send_keys Escape
    wait_until_gone " CZAS OK? "
    wait_for "3512.0 kHz CW"
}
# The record's time (hhmm) of contact N in DIR's log.
record_time() { dd if="$1/TEST.LOG" bs=1 skip=$((58 * ($2 - 1) + 13)) count=4 2>/dev/null; }

write_param_file "KF NADMOR" FALSE
start_daemon
rig F 3512000 M CW 0 >/dev/null || fail "rigctl could not tune the radio"

# --- a directory in the file's place ------------------------------------------------------
mkdir "$work/TEST.FRQ"
start_in "$work"
log_contact SP1ABC GD
wait_for "Zapis TEST.FRQ: Is a directory"
wait_for_size "$work/TEST.LOG" 58
log_contact SP2XYZ KR
wait_for "3                     80  599 599"
wait_for_size "$work/TEST.LOG" 116
quit_program
[[ -d "$work/TEST.FRQ" ]] || fail "the directory in the frequency file's place is gone"
rmdir "$work/TEST.FRQ"

# --- a last line without its line end ------------------------------------------------------
printf '1 3512000 %s 80 SP1ABC' "$(record_time "$work" 1)" >"$work/TEST.FRQ"
start_in "$work"
log_contact SP3QQQ GD
wait_for "4                     80  599 599"
expected="$(printf '1 3512000 %s 80 SP1ABC\r\n3 3512000 %s 80 SP3QQQ\r\n' \
    "$(record_time "$work" 1)" "$(record_time "$work" 3)")"
for _ in $(seq 1 100); do [[ "$(cat "$work/TEST.FRQ")" == "$expected" ]] && break; sleep 0.1; done
[[ "$(cat "$work/TEST.FRQ")" == "$expected" ]] || fail "TEST.FRQ holds: $(cat -A "$work/TEST.FRQ")"
quit_program

# --- a SIGKILL between the repair's renames ------------------------------------------------
# A record of zeros before SP1A02 and SP1A03: the start writes TEST.BAK, the log without it,
# then TEST.FRQ, each through a rename; the third rename is killed before it is made.
if command -v strace >/dev/null 2>&1; then
    source "$root/tests/e2e/contest_files.sh"
    repair="$work/repair"
    mkdir "$repair"
    cp "$work/POWIATY.DAT" "$work/TEST.PAR" "$repair/"
    { log_record 1; head -c 58 /dev/zero; log_record 2; log_record 3; } >"$repair/TEST.LOG"
    printf '1 3512000 1200 80 SP1A01\r\n3 7034000 1200 80 SP1A02\r\n4 3545000 1200 80 SP1A03\r\n' \
        >"$repair/TEST.FRQ"
    cp "$repair/TEST.FRQ" "$work/frq-old"
    rm -f "$work/exit-code"
    tmux -L "$socket" kill-session -t main 2>/dev/null || true
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$repair" \
        "strace -f -o /dev/null -e trace=rename -e inject=rename:signal=KILL:when=3 \
         '$binary' --tone none TEST; echo \$? > '$work/exit-code'"
    code="$(wait_for_exit)"
    [[ "$code" == 137 ]] || fail "the program under strace ended with $code, not by SIGKILL"
    [[ "$(log_size "$repair")" == 174 ]] || fail "the log was not written anew before the kill"
    cmp -s "$repair/TEST.FRQ" "$work/frq-old" || fail "TEST.FRQ was renamed before the kill"
    # The next start and a regular end: only SP1A01 has a frequency, at its own place.
    start_in "$repair"
    wait_for "SP1A03"
    quit_program
    [[ "$(cat "$repair/TEST.FRQ")" == $'1 3512000 1200 80 SP1A01\r' ]] ||
        fail "after the kill TEST.FRQ holds: $(cat -A "$repair/TEST.FRQ")"
else
    echo "NOTE: strace is not installed: the kill between the renames is not tried"
fi

# --- a full disk that takes the first bytes of a line --------------------------------------
mkdir "$full"
if ! mount -t tmpfs -o size=64k,mode=0777 talmir-test "$full" 2>/dev/null; then
    echo "PASS (without the full disk: this machine does not let the test mount a tmpfs)"
    exit 0
fi
cp "$work/POWIATY.DAT" "$work/TEST.PAR" "$full/"
head -c 58 "$work/TEST.LOG" >"$full/TEST.LOG"
# The file ends 6 bytes before the end of its page, and nothing else is free: the next line
# gets its first 6 bytes written and no more.
{ head -c 4088 /dev/zero | tr '\0' 'x'; printf '\r\n'; } >"$full/TEST.FRQ"
head -c 65536 /dev/zero >"$full/filler" 2>/dev/null || true
cp "$full/TEST.FRQ" "$work/frq-before"
start_in "$full"
log_contact SP2XYZ KR
wait_for "Zapis TEST.FRQ: No space left on device"
wait_for_size "$full/TEST.LOG" 116
cmp -s "$full/TEST.FRQ" "$work/frq-before" ||
    fail "the line cut by the full disk stayed in TEST.FRQ ($(stat -c %s "$full/TEST.FRQ") bytes)"
# Space again: the contest goes on and the next contact's line is whole.
rm "$full/filler"
log_contact SP3QQQ GD
wait_for "4                     80  599 599"
wait_for_size "$full/TEST.LOG" 174
line="$(printf '3 3512000 %s 80 SP3QQQ\r' "$(record_time "$full" 3)")"
for _ in $(seq 1 100); do [[ "$(tail -n 1 "$full/TEST.FRQ")" == "$line" ]] && break; sleep 0.1; done
[[ "$(tail -n 1 "$full/TEST.FRQ")" == "$line" ]] ||
    fail "TEST.FRQ ends with: $(tail -n 1 "$full/TEST.FRQ" | cat -A)"
quit_program

echo "PASS: a frequency file that fails costs frequencies only; its lines stay whole"
