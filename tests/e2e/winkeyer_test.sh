#!/usr/bin/env bash
# End to end: CW keyed through a keyer in host mode on COM1 (winkeyer:PTY), the keyer being
# the tests' emulator on a pseudo-terminal, which records what it would key. F1 sends the CQ
# text at the speed in force and a speed key changes it; Esc clears the keyer's buffer in the
# middle of the message; a duplicate clears it and sends the F9 text; SIGTERM clears it and
# closes host mode. A keyer that never answers is said on the message line.
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"
source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/winkeyer_support.sh"

# The characters keyed after line $1 of the record, in order (the emulator writes a word
# space as "_"), leading word spaces left out.
keyed_since() { awk -v from="$1" 'NR > from && $2 == "key" { printf "%s", $3 }' "$record" | sed 's/^_*//'; }
keyed_between() { awk -v from="$1" -v to="$2" 'NR > from && NR <= to && $2 == "key" { printf "%s", $3 }' "$record" | sed 's/^_*//'; }
wait_for_keyed() { wait_for_output "$2" keyed_since "$1"; } # FROM TEXT
speeds_since() { awk -v from="$1" 'NR > from && $2 == "key" { print $4 }' "$record" | sort -u | tr '\n' ' '; }

printf '%s\r\n' "[MNOZNIKI]" "GD Gdansk" "KR Krakow" "[ZNAKISPEC]" >"$work/POWIATY.DAT"
# COM1 keys (register 1020 = 3FCh).
printf '%s\r\n' SP1XYZ GD OPERATOR HOME FIELD "KF NADMOR" 1020 JO90AA \
    "CQ TEST" "+CQ-TEST" "TU" "" "" "" "" "" "SRI QSO B4" "" 0 FALSE >"$work/TEST.PAR"

start_program() {
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
        "'$binary' --tone none --com1 winkeyer:$(cat "$work/pty") TEST; echo \$? > '$work/exit-code'"
    leave_help
    wait_for " CZAS OK? "
    send_keys Escape
    wait_until_gone " CZAS OK? "
}

start_emulator
start_program
wait_for_record " open$"
wait_for_record " mode 04$"

# F1 "CQ TEST", F2 "+CQ-TEST" (the QRQ step added to CQ), F9 "SRI QSO B4".

# F1: the CQ text, character by character; panel 32 is 24 WPM on the keyer.
from="$(mark)"
send_keys F1
wait_for_keyed "$from" "CQ_TEST"
[[ "$(speeds_since "$from")" == "24 " ]] || fail "the CQ was keyed at $(speeds_since "$from")"
grep -q " speed 24$" "$record" || fail "the keyer's speed was never set to 24"

# Ctrl-Right: panel 34 (27 WPM on the keyer) for what follows.
send_keys C-Right
wait_for "34 WPM"
from="$(mark)"
send_keys F1
wait_for_keyed "$from" "CQ_TEST"
[[ "$(speeds_since "$from")" == "27 " ]] || fail "after Ctrl-Right: $(speeds_since "$from")"

# QRQ10 and F2: CQ at panel 44 (36 WPM), TEST back at 34 (27), the speed marks kept in the
# keyer's order.
send_keys -l QRQ10
send_keys Enter
from="$(mark)"
send_keys F2
wait_for_keyed "$from" "CQTEST"
[[ "$(awk -v from="$from" 'NR > from && $2 == "key" && $3 != "_" { printf "%s%s ", $3, $4 }' "$record")" == \
    "C36 Q36 T27 E27 S27 T27 " ]] || fail "the speed marks: $(tail -n +"$((from + 1))" "$record")"

# Esc in the middle of the message: the keyer's buffer is cleared and it keys nothing more.
from="$(mark)"
send_keys F1
wait_for_record "key Q 27$" "$from"
keying="$(mark)"
send_keys Escape
wait_for_record " clear$" "$keying"
cleared="$(last_line_of " clear$")"
# The next message's first character is the sign that what the Esc left has been keyed.
next="$(mark)"
send_keys F1
wait_for_record "key C 27$" "$next"
text="$(keyed_between "$from" "$next")"
[[ "$text" == CQ* && "$text" != *TEST ]] || fail "Esc did not stop the message: keyed $text"
[[ -z "$(keyed_between "$cleared" "$next")" ]] ||
    fail "keyed '$(keyed_between "$cleared" "$next")' after the clear"
send_keys Escape
wait_for_record " clear$" "$next"

# A duplicate while the CQ is sent: the buffer is cleared and the F9 text sent instead.
send_keys -l "SP1ABC"
send_keys Enter Enter Enter
send_keys -l "GD"
send_keys Enter
wait_for "SP1ABC"
from="$(mark)"
send_keys F1
wait_for_record "key C 27$" "$from"
keying="$(mark)"
send_keys -l "SP1ABC"
send_keys Enter
wait_for_record " clear$" "$keying"
cleared="$(last_line_of " clear$")"
wait_for_keyed "$cleared" "SRI_QSO_B4"

# SIGTERM while the CQ is sent: the buffer is cleared and host mode closed.
# (The key decoder takes an Escape right before another key's sequence as Alt: the clear it
# made is the sign that the Escape was read alone.)
send_keys Escape
wait_for_record " clear$" "$(( $(mark) - 1 ))"
from="$(mark)"
send_keys F1
wait_for_record "key C 27$" "$from"
from="$(mark)"
pid="$(pgrep -P "$(tmux -L "$socket" display-message -p -t main '#{pane_pid}')" | head -1)"
kill -TERM "$pid"
wait_for_exit >/dev/null
wait_for_record " close$" "$from"
tail -n +"$((from + 1))" "$record" | grep -A1 " clear$" | grep -q " close$" ||
    fail "no clear right before the host close: $(tail -n +"$((from + 1))" "$record")"
[[ "$(keyed_since "$from")" != *TEST ]] || fail "the CQ was keyed to its end after SIGTERM"

# A keyer that never answers (the emulator stopped): the message line says so.
stop_emulator
start_emulator
kill -STOP "$emulator_pid"
rm -f "$work/exit-code"
tmux -L "$socket" kill-session -t main 2>/dev/null || true
tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
    "'$binary' --tone none --com1 winkeyer:$(cat "$work/pty") TEST; echo \$? > '$work/exit-code'"
leave_help
wait_for "COM1 nie otwarty"
screen | grep -qF "WinKeyer nie odpowiada" || fail "the message line does not say why"
kill -CONT "$emulator_pid"
echo "PASS"
