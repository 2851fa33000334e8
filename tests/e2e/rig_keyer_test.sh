#!/usr/bin/env bash
# End to end: CW keyed through the radio's own keyer (--com1 rig). The radio is hamlib's
# dummy behind a real rigctld, with the tests' recording server in between, which records the
# send_morse texts, the keying speed (KEYSPD) and stop_morse. F1 sends the CQ text at the speed
# in force, a speed key changes it, Esc stops the radio's keyer.
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/rigctld_support.sh"
source "$root/tests/e2e/rigctl_recorder.sh"

record="$work/rig.txt"
source "$root/tests/e2e/record_waits.sh"
# The texts sent after line $1 of the record, joined.
sent_since() { awk -v from="$1" 'NR > from && $2 == "send_morse" { sub(/^[^ ]+ [^ ]+ /, ""); printf "%s", $0 }' "$record"; }
sent_letters_since() { sent_since "$1" | tr -d ' '; }
wait_for_sent() { wait_for_output "$2" sent_letters_since "$1"; } # FROM TEXT, blanks left out

printf '%s\r\n' "[MNOZNIKI]" "GD Gdansk" "KR Krakow" "[ZNAKISPEC]" >"$work/POWIATY.DAT"
printf '%s\r\n' SP1XYZ GD OPERATOR HOME FIELD "KF NADMOR" 1020 JO90AA \
    "CQ TEST" "" "TU" "" "" "" "" "" "" "" 0 FALSE >"$work/TEST.PAR"

start_daemon -P RIG
start_server "$record"
tune 3512000 CW
tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
    "'$binary' --tone none --com1 rig --rigctld 127.0.0.1:$server_port TEST; echo \$? > '$work/exit-code'"
leave_help
wait_for " CZAS OK? "
send_keys Escape
wait_until_gone " CZAS OK? "
wait_for "COM1/0 V"

# F1: the CQ text, panel 32 set on the radio first as 24 WPM (the engine's dot).
from="$(mark)"
send_keys F1
wait_for_sent "$from" "CQTEST"
first_speed="$(tail -n +"$((from + 1))" "$record" | awk '$2 != "stop_morse"' | head -1)"
[[ "$first_speed" == *" keyspd 24" ]] || fail "the speed did not come first: $first_speed"
# The word space goes with the character after it.
sent_since "$from" | grep -q "Q T" || fail "the word space was lost: $(sent_since "$from")"

# Ctrl-Right: panel 34 (27 WPM on the radio) for what follows.
send_keys C-Right
wait_for "34 WPM"
from="$(mark)"
send_keys F1
wait_for_sent "$from" "CQTEST"
wait_for_record " keyspd 27$" "$from"

# Esc in the middle of the message: the radio's keyer is stopped, nothing more is sent.
from="$(mark)"
send_keys F1
wait_for_record "send_morse .*C" "$from"
keying="$(mark)"
send_keys Escape
wait_for_record " stop_morse$" "$keying"
stopped="$(last_line_of " stop_morse$")"
sleep 1
[[ -z "$(sent_since "$stopped")" ]] || fail "the radio was sent '$(sent_since "$stopped")' after the stop"
[[ "$(sent_since "$from" | tr -d ' ')" != *TEST ]] || fail "Esc did not stop the CQ"

quit_program
echo "PASS"
