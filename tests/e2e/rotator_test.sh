#!/usr/bin/env bash
# End to end: the antenna on 2 m. The bottom line of the log frame shows the distance and
# bearing of the locator typed; Alt-R turns hamlib's dummy rotator (rotctld -m 1) to it, read
# back with rotctl; a rotator daemon that is gone is shown as "ANT ?".
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
for tool in rotctld rotctl; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool (Debian package libhamlib-utils) is not installed"
        exit 77
    fi
done
port=""
for candidate in $(shuf -i 20000-60000 -n 20); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then
        port="$candidate"
        break
    fi
done
[[ -n "$port" ]] || fail "no free loopback port"
rot() { rotctl -m 2 -r "127.0.0.1:$port" "$@"; }
rotctld -m 1 -T 127.0.0.1 -t "$port" >/dev/null 2>&1 &
daemon_pid=$!
stop_daemon() {
    if [[ -n "$daemon_pid" ]]; then
        kill "$daemon_pid" 2>/dev/null || true
        wait "$daemon_pid" 2>/dev/null || true
        daemon_pid=""
    fi
}
trap 'stop_daemon; cleanup' EXIT
for _ in $(seq 1 50); do rot p >/dev/null 2>&1 && break; sleep 0.1; done

printf '%s\r\n' "[MNOZNIKI]" "GD Gdansk" "[ZNAKISPEC]" >"$work/POWIATY.DAT"
printf '%s\r\n' SP1ABC 599 OPERATOR HOME FIELD "UF NADMOR" 1020 JO90AA \
    "CQ TEST" "" "TU" "" "" "" "" "" "" "" 0 FALSE >"$work/TEST.PAR"
tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
    "'$binary' --tone none --com1 none --rotctld 127.0.0.1:$port TEST; echo \$? > '$work/exit-code'"
leave_help
wait_for " CZAS OK? "
send_keys Escape
wait_until_gone " CZAS OK? "

# The dummy rotator stands at 0; the bottom line shows it.
wait_for "ANT   0°"
# KO02MJ from JO90AA: 337 km, bearing 37 (the rules' example).
send_keys -l SP2XYZ
send_keys Space
send_keys -l 001KO02MJ
wait_for "337 km  37° ANT   0°"
send_keys M-r
wait_for "ROTATOR: obrot na 37°"
got=""
for _ in $(seq 1 100); do
    got="$(rot p 2>/dev/null | head -1)"
    [[ "${got%%.*}" == 37 ]] && break
    sleep 0.1
done
[[ "${got%%.*}" == 37 ]] || fail "rotctl reads the azimuth $got"
wait_for "ANT  37°"

# The daemon gone: said on the bottom line, and Alt-R says it does not answer.
stop_daemon
wait_for "ANT ?"
send_keys M-r
wait_for "ROTATOR: nie odpowiada"
send_keys Escape
quit_program
echo "PASS"
