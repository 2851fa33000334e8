#!/usr/bin/env bash
# End to end: the band map fed by a DX cluster node of our own and by the operator, with the
# radio of hamlib's dummy behind a real rigctld. The node plays, one connection after the
# other: spots (malformed lines, a 20 m and a 40 m spot among them) and then a dropped
# connection, a line of control bytes, a line of 100 kB, a refused login, and a node that
# stays. Each failure is said on the message line and tried again; the 80 m map holds the
# two 80 m spots and nothing of the rest. Enter on an entry tunes the radio and takes the
# call; Alt-Z stores the call typed at the radio's frequency; a restart keeps the map.
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/rigctld_support.sh"

node="${TALMIR_TEST_PEERS:-}/talmir_fake_cluster_node"
[[ -x "$node" ]] || fail "the fake cluster node (TALMIR_TEST_PEERS) is not built"
node_pid=""
stop_node() {
    if [[ -n "$node_pid" ]]; then
        kill "$node_pid" 2>/dev/null || true
        wait "$node_pid" 2>/dev/null || true
        node_pid=""
    fi
}
trap 'stop_node; stop_daemon; cleanup' EXIT

wait_for_record() {
    for _ in $(seq 1 300); do
        grep -qF -- "$1" "$work/node.txt" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "the node never recorded '$1': $(cat "$work/node.txt" 2>/dev/null)"
}
# Columns 62-80 of rows 2-23, counted in characters (the frame's lines are several bytes).
map_rows() {
    local line
    screen | sed -n '2,23p' | while IFS= read -r line; do
        LC_ALL=C.UTF-8 bash -c 'printf "%s\n" "${1:61:19}"' _ "$line"
    done
}
wait_for_map() {
    for _ in $(seq 1 100); do
        [[ "$(map_rows)" == *"$1"* ]] && return 0
        sleep 0.1
    done
    fail "the map never showed '$1': $(map_rows)"
}
start() { # start [OPTIONS...]
    rm -f "$work/exit-code"
    tmux -L "$socket" kill-session -t main 2>/dev/null || true
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
        "'$binary' --tone none --com1 none $* TEST; echo \$? > '$work/exit-code'"
    leave_help
    wait_for " CZAS OK? "
    send_keys Escape
    wait_until_gone " CZAS OK? "
}

printf '%s\r\n' "[MNOZNIKI]" "GD Gdansk" "KR Krakow" "[ZNAKISPEC]" >"$work/POWIATY.DAT"
printf '%s\r\n' SP1ABC GD OPERATOR HOME FIELD "KF NADMOR" 1020 JO90AA \
    "CQ TEST" "" "TU" "" "" "" "" "" "" "" 0 FALSE >"$work/TEST.PAR"

"$node" "$work/node.port" "$work/node.txt" drop garbage huge refuse good &
node_pid=$!
for _ in $(seq 1 50); do [[ -s "$work/node.port" ]] && break; sleep 0.1; done
[[ -s "$work/node.port" ]] || fail "the fake node did not start"
node_port="$(cat "$work/node.port")"

start_daemon
rig F 3515000 >/dev/null
rig M CW 500 >/dev/null
start --rigctld "127.0.0.1:$port" --cluster "127.0.0.1:$node_port"

# The node's faults, each said and tried again after the back-off.
wait_for "KLASTER: polaczenie zerwane; ponownie za 1 s"
wait_for_record "connection 2 garbage"
wait_for "KLASTER: bledne dane z wezla; ponownie za 1 s"
wait_for_record "connection 3 huge"
wait_for_record "connection 4 refuse"
wait_for "KLASTER: wezel odmowil logowania; ponownie za 2 s"
wait_for_record "connection 5 good"
wait_for "KLASTER: zalogowano jako SP1ABC"
[[ "$(grep -c '^call SP1ABC$' "$work/node.txt")" == 5 ]] ||
    fail "the call was not sent once a connection: $(cat "$work/node.txt")"
# The garbage and the 100 kB line ended their connections from our side.
[[ "$(grep -c '^closed by the client$' "$work/node.txt")" -ge 2 ]] ||
    fail "the node's record: $(cat "$work/node.txt")"

# The map of 80 m: the two 80 m spots (the one after the 100 kB line was never trusted), the
# radio's nearest entry marked.
send_keys M-a
wait_for " MAPA 80 m    2"
wait_for_map "3520.5 SP3QQQ"
rows="$(map_rows)"
grep -aq "3512.0 SP1XYZ" <<<"$rows" || fail "no SP1XYZ on the map: $rows"
grep -aq "3520.5 SP3QQQ" <<<"$rows" || fail "no SP3QQQ on the map: $rows"
for absent in SP2ABC DL1AAA SP1QQQ SP4HUGE; do
    ! grep -aq "$absent" <<<"$rows" || fail "$absent is on the 80 m map: $rows"
done

# Down to SP3QQQ, Enter: the radio goes there in CW and the call is in the call field.
send_keys Down
send_keys Enter
wait_for_radio 3520500 CW
wait_for "3520.5 kHz CW"
[[ "$(screen | sed -n 9p)" == *SP3QQQ* ]] || fail "the call field: $(screen | sed -n 9p)"

# SP3QQQ logged: its entry turns dark grey (worked) at once.
wait_for "MAPA 80 m"
colour_row() { tmux -L "$socket" capture-pane -p -e -t main | grep -a "$1" | head -1; }
[[ "$(colour_row SP3QQQ)" != *"[90m"* ]] || fail "SP3QQQ is worked before its contact"
send_keys Enter Enter Enter
send_keys -l GD
send_keys Enter
wait_for "SP3QQQ         80  599 599 GD"
for _ in $(seq 1 50); do [[ "$(colour_row SP3QQQ)" == *"[90m"* ]] && break; sleep 0.1; done
[[ "$(colour_row SP3QQQ)" == *"[90m"* ]] || fail "SP3QQQ is not dark grey: $(colour_row SP3QQQ | cat -v)"

# Alt-Z: the call typed goes on the map at the radio's frequency, the field is cleared.
send_keys -l SP7OWN
rig F 3525000 >/dev/null
wait_for "3525.0 kHz CW"
send_keys M-z
wait_for " MAPA 80 m    3"
wait_for_map "3525.0 SP7OWN"
[[ "$(screen | sed -n 9p)" != *SP7OWN* ]] || fail "the call field was not cleared"
grep -q "^3525000 SP7OWN C [0-9]* W"$'\r'"$" "$work/TEST.BMP" || fail "TEST.BMP: $(cat -A "$work/TEST.BMP")"

quit_program
stop_node

# A restart without the cluster keeps the map.
start --rigctld "127.0.0.1:$port"
send_keys M-a
wait_for " MAPA 80 m    3"
wait_for_map "3512.0 SP1XYZ"
# Alt-A in the map closes it: the statistics are back.
send_keys M-a
wait_for "STATYSTYKA"
quit_program
echo "PASS"
