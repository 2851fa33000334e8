#!/usr/bin/env bash
# End to end: a keyer in host mode as a real station has it, the keyer being the tests'
# emulator on a pseudo-terminal with its faults asked for through a control FIFO. The keyer
# keys its own standard letter gaps at three panel speeds (the speed it is given has the
# engine's dot); a paddle touched between two messages does not cancel the next one; a stray
# XOFF holds the sending back only until the keyer's status is asked; a keyer that goes away
# is said and shows BRAK, and COM1 opens it again once it is back; a keyer whose version
# comes late is given up on with host mode closed, and the next COM1 that opens it takes the
# old message away; a keyer without echo is said once and paced by the engine's clock.
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"
source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/winkeyer_support.sh"

control="$work/control"
mkfifo "$control"
start_emulator "$control"
fault() { printf '%s\n' "$1" >"$control"; wait_for_record " fault $1$"; }

printf '%s\r\n' "[MNOZNIKI]" "GD Gdansk" "[ZNAKISPEC]" >"$work/POWIATY.DAT"
# COM1 keys (register 1020 = 3FCh); F1 "CQ TEST".
printf '%s\r\n' SP1XYZ GD OPERATOR HOME FIELD "KF NADMOR" 1020 JO90AA \
    "CQ TEST" "" "TU" "" "" "" "" "" "SRI QSO B4" "" 0 FALSE >"$work/TEST.PAR"
# The program opens the keyer through a link, which a keyer plugged in again is put behind.
ln -s "$(cat "$work/pty")" "$work/keyer"
tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
    "'$binary' --tone none --com1 winkeyer:$work/keyer TEST; echo \$? > '$work/exit-code'"
leave_help
wait_for " CZAS OK? "
send_keys Escape
wait_until_gone " CZAS OK? "
wait_for_record " mode 04$"
# The keyer's PTT output and pins set from our settings (the defaults), not from its memory.
wait_for_record " pins 07$"
grep -q " ptt 50 50$" "$record" || fail "the PTT lead and tail were not set: $(cat "$record")"

keyed_since() { awk -v from="$1" 'NR > from && $2 == "key" { printf "%s", $3 }' "$record"; }
type_command() { send_keys -l "$1"; send_keys Enter; }

# The letter gaps of "CQ TEST" keyed from line $1 of the record at the keyer's speed $2, in
# dots: from a letter's start to the next one's, less the letter's own elements and gaps.
letter_gaps() {
    awk -v from="$1" -v wpm="$2" '
        BEGIN { split(".- -... -.-. -.. . ..-. --. .... .. .--- -.- .-.. -- -. --- .--. --.- .-. ... - ..- ...- .-- -..- -.-- --..", code, " ") }
        NR > from && $2 == "key" {
            if (last != "" && last != "_" && $3 != "_") {
                units = 0; p = code[index("ABCDEFGHIJKLMNOPQRSTUVWXYZ", last)]
                for (i = 1; i <= length(p); i++) units += (substr(p, i, 1) == "-" ? 3 : 1) + 1
                printf "%s%s %.2f\n", last, $3, ($1 - start) * wpm / 1.2 - (units - 1)
            }
            last = $3; start = $1
        }' "$record"
}

# Panel 32, 26 and 20 (three and six steps of Ctrl-Left): the keyer gets the speed whose dot
# is the engine's (24, 19 and 14 WPM) and keys its gaps of 3 dots, within 10 %.
for step in "32 24 -" "26 19 30_28_26" "20 14 24_22_20"; do
    read -r panel wpm steps <<<"$step"
    for shown in ${steps//_/ }; do
        [[ "$shown" == - ]] && continue
        send_keys C-Left
        wait_for "$shown WPM"
    done
    from="$(mark)"
    send_keys F1
    wait_for_record "key T $wpm$" "$from"
    wait_for_output "CQ_TEST" keyed_since "$from"
    gaps="$(letter_gaps "$from" "$wpm")"
    echo "panel $panel, keyer at $wpm WPM, letter gaps in dots: $(echo $gaps)"
    [[ "$(wc -l <<<"$gaps")" == 4 ]] || fail "panel $panel: gaps $gaps"
    while read -r pair dots; do
        awk -v d="$dots" 'BEGIN { exit !(d >= 2.7 && d <= 3.3) }' ||
            fail "panel $panel: the gap $pair is $dots dots ($(tail -n +"$((from + 1))" "$record"))"
    done <<<"$gaps"
done

# The faults below at panel 60 (43 WPM on the keyer), so that each message is short.
for shown in 30 40 50 60; do
    send_keys C-PgUp
    wait_for "$shown WPM"
done

# The paddle between messages: the keyer says break-in and then idle while nothing is sent;
# the next F1 is keyed whole.
wait_for_record " idle$" "$(last_line_of " key T ")"
fault breakin
wait_for_record " break-in over$"
from="$(mark)"
send_keys F1
wait_for_output "CQ_TEST" keyed_since "$from"
! tail -n +"$((from + 1))" "$record" | grep -q " clear$" || fail "F1 was cleared after the break-in"

# One stray XOFF while idle: the characters are held back a bounded time, the keyer's status
# is asked, the stall said, and the message goes out whole.
wait_for_record " idle$" "$(last_line_of " key T ")"
fault xoff
from="$(mark)"
send_keys F1
wait_for_record " status asked$" "$from"
wait_for_output "CQ_TEST" keyed_since "$from"
wait_for "WinKeyer wstrzymany (XOFF)"

# The keyer goes away (the cable pulled): said like a port that cannot open, and the panel
# shows BRAK.
fault hangup
# The message line shows 57 characters from column 3 (the text begins with two blanks): a
# long work directory cuts the reason off.
hang_up_text="  COM1 przerwany: $work/keyer: blad wejscia"
wait_for "${hang_up_text:2:55}"
screen | grep -q "PORT/RTS  :   BRAK" || fail "the panel does not show BRAK: $(screen)"

# Plugged in again behind the link, but its version comes too late: given up on, its host
# mode closed too; then COM1 again opens it and takes the old message away.
stop_emulator
start_emulator "$control"
ln -sfn "$(cat "$work/pty")" "$work/keyer"
fault "version-delay 1100"
type_command COM1
late_text="  COM1 nie otwarty: $work/keyer: WinKeyer n"
wait_for "${late_text:2:55}"
wait_for_record " close$"
grep -A3 " open$" "$record" | grep -q " close$" || fail "no host close after the late version: $(cat "$record")"
wait_for_record " late version$"
type_command COM1
wait_for_record " mode 04$"
wait_for "PORT/RTS  :   COM1"
screen | grep -q "nie otwarty" && fail "the old message stays after COM1 opened: $(screen)"
from="$(mark)"
send_keys F1
wait_for_output "CQ_TEST" keyed_since "$from"

# A keyer without echo: after the first stall it is said once, and the engine's clock paces
# the rest.
fault noecho
from="$(mark)"
send_keys F1
wait_for "WinKeyer bez echa: tempo wg zegara programu"
wait_for_output "CQ_TEST" keyed_since "$from"

quit_program
echo "PASS"
