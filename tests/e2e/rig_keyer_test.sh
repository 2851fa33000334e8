#!/usr/bin/env bash
# End to end: CW keyed through the radio's own keyer (--com1 rig). The radio is hamlib's
# dummy behind a real rigctld, with the tests' recording server in between, which records the
# send_morse texts, the keying speed (KEYSPD) and stop_morse. F1 sends the CQ text at the speed
# in force (the PARIS speed of the engine's dot), a speed key changes it, Esc stops the radio's
# keyer. The letter gaps the radio keys are measured at three panel speeds from the moments
# the letters reach the daemon. A radio that refuses the keyer speed is asked it once, and its
# refusals of the speed and of the stop are said.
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
# on_air_gaps FROM WPM: the gaps the radio keys between the letters of a word, in its dots
# at WPM, as "mean min max": the radio starts a letter as it arrives when it is idle, so the
# gap before a letter is the time since the letter before it came, less that letter's own
# length (its elements and the gaps inside them, a dot 1.2 s / WPM). A letter after a word
# space is left out.
on_air_gaps() {
    awk -v from="$1" -v wpm="$2" '
        BEGIN {
            split("A.- B-... C-.-. D-.. E. F..-. G--. H.... I.. J.--- K-.- L.-.. M-- N-. " \
                  "O--- P.--. Q--.- R.-. S... T- U..- V...- W.-- X-..- Y-.-- Z--..", codes, " ")
            for (i in codes) code[substr(codes[i], 1, 1)] = substr(codes[i], 2)
            dot = 1.2 / wpm
        }
        function units(letter,   c, n, i) {
            c = code[letter]; n = length(c) - 1
            for (i = 1; i <= length(c); i++) n += substr(c, i, 1) == "-" ? 3 : 1
            return n
        }
        NR > from && $2 == "send_morse" {
            text = $0; sub(/^[^ ]+ [^ ]+ /, "", text)
            if (last != "" && substr(text, 1, 1) != " " && length(text) == 1) {
                gap = ($1 - at) / dot - units(last)
                sum += gap; count++
                if (count == 1 || gap < min) min = gap
                if (count == 1 || gap > max) max = gap
            }
            last = substr(text, length(text)); at = $1
        }
        END { if (count) printf "%.2f %.2f %.2f\n", sum / count, min, max }' "$record"
}
# check_gaps FROM WPM PANEL: the mean gap of on_air_gaps is a letter gap (the standard 3
# dots and the engine's own schedule, which runs about half a dot longer a letter), not the
# idle time of a radio keying faster than the engine paces it.
check_gaps() {
    local gaps mean
    gaps="$(on_air_gaps "$1" "$2")"
    [[ -n "$gaps" ]] || fail "no letters to measure after line $1"
    mean="${gaps%% *}"
    echo "panel $3 (radio $2 WPM): letter gaps on the air in dots, mean min max: $gaps"
    awk -v m="$mean" 'BEGIN { exit !(m >= 2.7 && m <= 4.0) }' ||
        fail "the radio keys letter gaps of $mean dots at panel $3, not about 3"
}

# The texts sent after line $1 of the record, joined.
sent_since() { awk -v from="$1" 'NR > from && $2 == "send_morse" { sub(/^[^ ]+ [^ ]+ /, ""); printf "%s", $0 }' "$record"; }
sent_letters_since() { sent_since "$1" | tr -d ' '; }
wait_for_sent() { wait_for_output "$2" sent_letters_since "$1"; } # FROM TEXT, blanks left out

printf '%s\r\n' "[MNOZNIKI]" "GD Gdansk" "KR Krakow" "[ZNAKISPEC]" >"$work/POWIATY.DAT"
printf '%s\r\n' SP1XYZ GD OPERATOR HOME FIELD "KF NADMOR" 1020 JO90AA \
    "CQ TEST" "" "TU" "" "" "" "" "" "" "" 0 FALSE >"$work/TEST.PAR"

# The program keying through the radio behind the recording server, on its main screen.
start_program() {
    rm -f "$work/exit-code"
    tmux -L "$socket" kill-server >/dev/null 2>&1 || true
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
        "'$binary' --tone none --com1 rig --rigctld 127.0.0.1:$server_port TEST; echo \$? > '$work/exit-code'"
    leave_help
    wait_for " CZAS OK? "
    send_keys Escape
    wait_until_gone " CZAS OK? "
    wait_for "COM1/0 V"
}

start_daemon -P RIG
start_server "$record"
tune 3512000 CW
start_program

# F1: the CQ text, the radio set first to 24 WPM, the PARIS speed of the dot at panel 32.
from="$(mark)"
send_keys F1
wait_for_sent "$from" "CQTEST"
first_speed="$(tail -n +"$((from + 1))" "$record" | awk '$2 != "stop_morse"' | head -1)"
[[ "$first_speed" == *" keyspd 24" ]] || fail "the speed did not come first: $first_speed"
# The word space goes with the character after it.
sent_since "$from" | grep -q "Q T" || fail "the word space was lost: $(sent_since "$from")"
check_gaps "$from" 24 32

# Ctrl-Right: panel 34, 27 WPM on the radio, for what follows.
send_keys C-Right
wait_for "34 WPM"
from="$(mark)"
send_keys F1
wait_for_sent "$from" "CQTEST"
wait_for_record " keyspd 27$" "$from"
check_gaps "$from" 27 34

# Panel 40: 31 WPM on the radio. One speed key at a time: the program drops the keys that
# came in meanwhile (an auto-repeated speed key must not run on).
for speed in 36 38 40; do
    send_keys C-Right
    wait_for "$speed WPM"
done
from="$(mark)"
send_keys F1
wait_for_sent "$from" "CQTEST"
wait_for_record " keyspd 31$" "$from"
check_gaps "$from" 31 40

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

# The link stalls for 2 s in the middle of a message (the server stopped, the message ends
# meanwhile): the radio's keyer may still be sending, so it is stopped within a second of the
# link being back, and nothing is sent after that (what was handed over while the link was
# lost is late for the air).
from="$(mark)"
send_keys F1
wait_for_record "send_morse .*C" "$from"
kill -STOP "$server_pid"
sleep 2
kill -CONT "$server_pid"
resumed=$(date +%s%3N)
until tail -n +"$((from + 1))" "$record" | grep -q " stop_morse$"; do
    (( $(date +%s%3N) - resumed < 1000 )) || fail "the radio's keyer was not stopped within a second of the link being back"
    sleep 0.05
done
echo "stalled link: the radio's keyer stopped $(( $(date +%s%3N) - resumed )) ms after it was back"
stopped="$(last_line_of " stop_morse$")"
sleep 0.5
[[ -z "$(sent_since "$stopped")" ]] || fail "the radio was sent '$(sent_since "$stopped")' after the stop"

quit_program

# A radio whose keyer speed cannot be set and whose keyer cannot be stopped: the speed is
# asked once, not for every character, and both refusals are said.
stop_server
record="$work/rig-refusing.txt"
start_server "$record" refuse-keyer
start_program
from="$(mark)"
send_keys F1
wait_for_sent "$from" "CQTEST"
wait_for "Radio nie ustawia szybkosci CW: nadaje swoja"
refused="$(grep -c ' keyspd refused$' "$record" || true)"
[[ "$refused" == 1 ]] || fail "the refused keyer speed was asked $refused times for one CQ"
send_keys F1
wait_for_record "send_morse .*C" "$(mark)"
send_keys Escape
wait_for "Radio nie zatrzymuje swojego klucza CW (Esc nie dziala)"
wait_for "3512.0 CW CW"
quit_program
echo "PASS"
