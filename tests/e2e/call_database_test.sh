#!/usr/bin/env bash
# End to end: the real program on a contest with the database on. A call the database knows
# gets its exchange filled in, a new one is appended to TL_HF.DAT byte for byte once its
# line is stored, Alt-D finds it in the file, and a restart counts both lines.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"

cp "$root/data/POWIATY.DAT" "$work/POWIATY.DAT"
{
    printf 'SP9TAL\r\nKZ\r\nJAN\r\nHOME\r\nFIELD\r\nKF NADMOR\r\n744\r\nJO90AB\r\n'
    for i in $(seq 1 10); do printf 'MSG%s\r\n' "$i"; done
    printf '0\r\nTRUE\r\n'
} >"$work/TEST.PAR"
printf 'SP1ABC        GD\r\n' >"$work/TL_HF.DAT"

start() {
    rm -f "$work/exit-code"
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
        "'$binary' $no_machine_ports TEST; echo \$? > '$work/exit-code'"
    leave_help
    wait_for "P L I K   :   TEST"
    wait_for " CZAS OK? "
    tmux -L "$socket" send-keys -t main Escape
    wait_until_gone " CZAS OK? "
}

quit() {
    tmux -L "$socket" send-keys -t main M-x
    wait_for "Jestes pewien ? (T/N)"
    tmux -L "$socket" send-keys -t main T
    local code
    code="$(wait_for_exit)"
    [[ "$code" == 0 ]] || fail "the program ended with exit code $code"
}

log_size() { stat -c %s "$work/TEST.LOG" 2>/dev/null || echo 0; }

start
wait_for "BAZA DANYCH    1"

# A known call: the lookup shows GD and fills the exchange column.
tmux -L "$socket" send-keys -t main -l sp1abc
tmux -L "$socket" send-keys -t main Enter
wait_for "SP1ABC         80  59  59  GD"
tmux -L "$socket" send-keys -t main Enter Enter Enter
wait_for "2                     80  59  59"
[[ "$(log_size)" == 58 ]] || fail "after the first contact the log is $(log_size) bytes"
[[ "$(dd if="$work/TEST.LOG" bs=1 skip=44 count=3 2>/dev/null)" == $'\x02GD' ]] ||
    fail "the first contact's exchange is not GD"

# A new call: learned when its line is finished, after the line is stored.
tmux -L "$socket" send-keys -t main -l SP2XYZ
tmux -L "$socket" send-keys -t main Enter Enter Enter
tmux -L "$socket" send-keys -t main -l KR
tmux -L "$socket" send-keys -t main Enter
wait_for "BAZA DANYCH    2"
expected="$(printf 'SP1ABC        GD\r\nSP2XYZ        KR\r\n' | od -An -tx1)"
actual="$(od -An -tx1 <"$work/TL_HF.DAT")"
[[ "$actual" == "$expected" ]] || fail "TL_HF.DAT holds: $actual"

# Alt-D reads the file: the learned line is there.
tmux -L "$socket" send-keys -t main M-d
wait_for " SZUKAJ w DB "
tmux -L "$socket" send-keys -t main -l xyz
tmux -L "$socket" send-keys -t main Enter
wait_for "    1 SP2XYZ        KR"
tmux -L "$socket" send-keys -t main Space
wait_until_gone " ZNALAZLEM w DB "

quit
[[ "$(od -An -tx1 <"$work/TL_HF.DAT")" == "$expected" ]] || fail "the quit changed TL_HF.DAT"

# The next start holds both lines.
start
wait_for "BAZA DANYCH    2"
quit

echo "PASS: a known call filled in, a new one learned and found by Alt-D, both kept"
