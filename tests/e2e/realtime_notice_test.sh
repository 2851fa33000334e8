#!/usr/bin/env bash
# End to end: a start where the system refuses real-time priority says so once, on stderr
# before the terminal is taken and on the message line at start-up; a start where it is
# allowed says nothing. The refusal is made the way a normal user meets it: without
# CAP_SYS_NICE and with an RLIMIT_RTPRIO of 0 (setpriv and prlimit), and whether the system
# allows it otherwise is asked of chrt, not assumed.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"
source "$root/tests/e2e/program_session.sh"

for tool in setpriv prlimit chrt; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIPPED: $tool is not installed"; exit 77; }
done

cp "$root/data/POWIATY.DAT" "$work/"
{
    printf 'SP9TAL\r\nKR\r\nJAN\r\nHOME\r\nFIELD\r\nKF NADMOR\r\n1020\r\nJO90AB\r\n'
    printf 'MSG\r\n%.0s' 1 2 3 4 5 6 7 8 9 10
    printf '0\r\nFALSE\r\n'
} >"$work/TEST.PAR"
notice="Klucz bez priorytetu RT: dolacz do grupy audio (README)"
warning="talmir: real-time priority is refused: the keyer runs at normal priority"
refuse=(setpriv --inh-caps=-sys_nice --ambient-caps=-sys_nice --bounding-set=-sys_nice
        prlimit --rtprio=0 --)

# start PREFIX...: the program on COM1 recorded (so that no port notice covers the line),
# its stderr in $work/stderr.
start() {
    rm -f "$work/exit-code" "$work/stderr"
    local prefix
    prefix="$(printf "'%s' " "$@")"
    tmux -L "$socket" -f /dev/null new-session -d -s main -x 80 -y 25 -c "$work" \
        "$prefix '$binary' --com1 record:'$work/keys' --tone none TEST 2>'$work/stderr'; echo \$? >'$work/exit-code'"
}

# --- refused ---------------------------------------------------------------------------------
start "${refuse[@]}"
leave_help
wait_for "$notice"
[[ "$(grep -c -F "$warning" "$work/stderr")" == 1 ]] || fail "stderr holds: $(cat "$work/stderr")"
wait_for " CZAS OK? "
send_keys Escape
wait_until_gone " CZAS OK? "
quit_program
tmux -L "$socket" kill-server >/dev/null 2>&1 || true

# --- allowed (where the system allows it at all) ---------------------------------------------
if ! chrt -f 10 true 2>/dev/null; then
    echo "PASS (in part): the refusal is said; this user may have no real-time priority at all"
    exit 0
fi
start env
leave_help
wait_for " CZAS OK? "
screen | grep -qF "$notice" && fail "the notice is shown although real-time priority is allowed"
[[ ! -s "$work/stderr" ]] || fail "stderr holds: $(cat "$work/stderr")"
send_keys Escape
wait_until_gone " CZAS OK? "
quit_program

echo "PASS: real-time priority refused is said once, allowed says nothing"
