#!/usr/bin/env bash
# End to end: commands typed into the call field of the real program in an 80x25 tmux
# session, on a machine whose first two serial ports record their lines: the option switches
# and the keyer's numbers in the status panel, a port the machine lacks, the free log space,
# the fixed prefix in front of a logged call, and KONIEC.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"

cp "$root/data/POWIATY.DAT" "$work/POWIATY.DAT"
# A contest set up before: station data, an HF category, the keying port COM1 (3FCh = 1020).
{
    printf 'SP9TAL\r\nKZ\r\nJAN\r\nHOME\r\nFIELD\r\nKF NADMOR\r\n1020\r\nJO90AB\r\n'
    for i in $(seq 1 10); do printf 'MSG%d\r\n' "$i"; done
    printf '0\r\nFALSE\r\n'
} > "$work/TEST.PAR"

type_command() {
    tmux -L "$socket" send-keys -t main -l "$1"
    tmux -L "$socket" send-keys -t main Enter
}

# Row 25 of the screen.
message_line() { screen | sed -n 25p; }

tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
    "'$binary' --com1 record:'$work/com1.rec' --com2 record:'$work/com2.rec' --com3 none --com4 none --tone none TEST; echo \$? > '$work/exit-code'"
# The help pages shown at start-up are left with Esc; the time and date are confirmed as
# they stand.
leave_help
wait_for "P L I K   :   TEST"
wait_for " CZAS OK? "
tmux -L "$socket" send-keys -t main Escape
wait_until_gone " CZAS OK? "
wait_for "PORT/RTS  :   COM1/0 V"

type_command DB
wait_for "DB / SPR  :  WL. / WYL."
type_command SPR
wait_for "DB / SPR  :  WL. / WL."
type_command SKR
wait_for "Hz / WYL."
type_command DZW700
wait_for "TON/SKR   :  WYL."
type_command DZW
wait_for "TON/SKR   :  700 Hz / WYL."
type_command QRQ75
wait_for "CW AKCEL. :   28 WPM"
type_command COM2
wait_for "PORT/RTS  :   COM2/0 V"
type_command RTS
wait_for "PORT/RTS  :   COM2/+12 V"
# No machine has a fifth serial port or a fourth parallel port.
type_command COM5
wait_for "No COM5on this machine..."
[[ "$(message_line)" == *"  No COM5on this machine..."* ]] || fail "the message line: $(message_line)"
type_command LPT4
wait_for "No LPT4on this machine..."
# The port stays, but the release that every port command makes has dropped its RTS.
screen | grep -q "PORT/RTS  :   COM2/0 V" || fail "COM5 or LPT4 changed the port or kept RTS"
[[ "$(grep ' COM2 RTS ' "$work/com2.rec" | tail -1)" == *" COM2 RTS 0" ]] ||
    fail "the release kept COM2's RTS up"
type_command PAM
wait_for "Dostepna pamiec dla "
message_line | grep -qE "Dostepna pamiec dla [0-9]+ QSO\`s" || fail "the message line: $(message_line)"
type_command CQCQ10
wait_for "CQ10s"
type_command CQCQ10
wait_until_gone "CQ10s"

# The fixed prefix: the next call starts with SP, and the line is logged with it.
type_command FIXSP
tmux -L "$socket" send-keys -t main -l "1ABC"
tmux -L "$socket" send-keys -t main Enter Enter Enter
tmux -L "$socket" send-keys -t main -l "GD"
tmux -L "$socket" send-keys -t main Enter
wait_for "SP1ABC"
wait_until "the log has no SP1ABC" env LC_ALL=C grep -q "SP1ABC" "$work/TEST.LOG"
new_line_has_sp() { screen | sed -n 10p | grep -qE " 2 +SP +80  59  59"; }
wait_until "the new line (line 10 of the screen) does not start with SP" new_line_has_sp

# The call field starts with SP: KONIEC needs it cleared first.
tmux -L "$socket" send-keys -t main BSpace BSpace
type_command KONIEC
wait_for "Jestes pewien ? (T/N)"
tmux -L "$socket" send-keys -t main T
code="$(wait_for_exit)"
[[ "$code" == 0 ]] || fail "the program ended with exit code $code"
# RTS went up on COM2's line; the key (DTR) was never down on either port.
grep -q "COM2 RTS 1" "$work/com2.rec" || fail "RTS never rose on COM2"
if grep -qh "DTR 1" "$work/com1.rec" "$work/com2.rec" 2>/dev/null; then
    fail "a port was keyed"
fi
echo "PASS: commands"
