#!/usr/bin/env bash
# End to end: the new line follows a radio served by a real rigctld (hamlib's dummy radio on
# a loopback port), set with rigctl as the operator turns the dial. 3.512 MHz CW gives an
# 80 m CW line, 7.080 MHz LSB a 40 m SSB line, 145.5 MHz in an HF contest changes nothing and
# is shown as a warning; a saved line being corrected keeps its band; a killed daemon shows
# "RIG ?" while typing goes on, and a restarted one is followed again.
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/rigctld_support.sh"
export LC_ALL=C.UTF-8

keys() { tmux -L "$socket" send-keys -t main "$@"; }
text() { tmux -L "$socket" send-keys -t main -l "$1"; }
colours() { tmux -L "$socket" capture-pane -p -e -t main; }

trap 'stop_daemon; cleanup' EXIT
tune() { # frequency in Hz, mode
    rig F "$1" M "$2" 0 >/dev/null || fail "rigctl could not set $1 $2"
}

# The row of the new line or of a contact: its band and mode columns.
log_row() { screen | sed -n "$((8 + $1))p"; }
wait_for_row() {
    local n="$1" pattern="$2"
    for _ in $(seq 1 60); do
        if screen 2>/dev/null | sed -n "${n}p" | grep -Eq -- "$pattern"; then
            return 0
        fi
        sleep 0.1
    done
    fail "row $n never matched: $pattern"
}
# Row 25 of the strip on the right (character-wise: the frame to the left is multi-byte).
strip() { screen | sed -n 25p | cut -c62-80; }
# The cursor's screen row (1-based).
wait_for_cursor_row() {
    for _ in $(seq 1 60); do
        [[ "$(( $(tmux -L "$socket" display-message -p -t main '#{cursor_y}') + 1 ))" == "$1" ]] &&
            return 0
        sleep 0.1
    done
    fail "the cursor never reached row $1"
}
wait_for_strip() {
    for _ in $(seq 1 60); do
        [[ "$(strip)" == *"$1"* ]] && return 0
        sleep 0.1
    done
    fail "the strip never showed '$1' (it shows '$(strip)')"
}

printf '%s\r\n' "[MNOZNIKI]" "GD Gdansk" "KR Krakow" "[ZNAKISPEC]" >"$work/POWIATY.DAT"
printf '%s\r\n' SP1XYZ GD OPERATOR HOME FIELD "KF NADMOR" 1020 JO90AA \
    "CQ TEST" "" "TU" "" "" "" "" "" "" "" 0 FALSE >"$work/TEST.PAR"

start_daemon
tune 3512000 CW
tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
    "'$binary' --tone none --com1 record:keying.txt --com2 none --com3 none --com4 none \
     --lpt1 none --lpt2 none --lpt3 none --rigctld 127.0.0.1:$port TEST; echo \$? > '$work/exit-code'"
leave_help
wait_for "P L I K   :   TEST"
wait_for " CZAS OK? "
keys Escape
wait_until_gone " CZAS OK? "

# 3.512 MHz CW: the new line is an 80 m CW line; the strip shows the frequency.
wait_for_strip "3512.0 kHz CW"
wait_for_row 9 '^. +1 +80 +599 599 +C'
text "SP1ABC"; keys Enter Enter Enter; text "GD"; keys Enter
wait_for_row 9 'SP1ABC +80 +599 599 GD +C'

# 7.080 MHz LSB: 40 m SSB, taken by the new line (row 2) at once.
start_ms=$(date +%s%3N)
tune 7080000 LSB
wait_for_row 10 '^. +2 +40 +59 +59 +S'
follow_ms=$(( $(date +%s%3N) - start_ms ))
echo "frequency change to the new line's band: ${follow_ms} ms"
wait_for_strip "7080.0 kHz SSB"
text "SP2XYZ"; keys Enter Enter Enter; text "KR"; keys Enter
wait_for_row 10 'SP2XYZ +40 +59 +59 +KR +S'

# 145.5 MHz in an HF contest: no change, the frequency in the warning colour (red on cyan).
# The strip is drawn once the follow has decided on the reading, so the row is checked then.
tune 145500000 FM
wait_for_strip "145500.0 kHz FM"
log_row 3 | grep -Eq '^. +3 +40 +59 +59 +S' || fail "a 2 m frequency changed the new line: $(log_row 3)"
colours | sed -n 25p | grep -q $'\e\\[31' || fail "the out-of-contest frequency is not in red"

# A saved line being corrected keeps its band when the radio moves.
tune 3560000 USB
wait_for_row 11 '^. +3 +80 +59 +59 +S'
keys Up
wait_for_cursor_row 10
tune 7010000 CW
wait_for_strip "7010.0 kHz CW"
log_row 2 | grep -Eq 'SP2XYZ +40 +59 +59 +KR +S' || fail "the corrected line changed: $(log_row 2)"
keys Down
wait_for_row 11 '^. +3 +40 +599 599 +C'

# The daemon killed: "RIG ?" and typing goes on; restarted: followed again.
stop_daemon
wait_for_strip "RIG ?"
text "SP3QQQ"
wait_for_row 11 'SP3QQQ'
start_daemon
tune 3525000 CW
wait_for_strip "3525.0 kHz CW"
keys BSpace BSpace BSpace BSpace BSpace BSpace
wait_for_row 11 '^. +3 +80 +599 599 +C'

keys M-x
wait_for "Jestes pewien ? (T/N)"
keys T
code="$(wait_for_exit)"
[[ "$code" == 0 ]] || fail "the program ended with exit code $code"
echo "PASS"
