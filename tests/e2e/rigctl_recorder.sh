# Shared by the end-to-end tests of the radio's keyer and of tuning: the tests' recording
# server of the rig-control daemon's protocol in front of the daemon of rigctld_support.sh
# (start_server RECORD [refuse-keyer], on $server_port), the radio set to a frequency and mode, and both
# stopped at the end. Source it after rigctld_support.sh.

server_pid=""
server_port=""
start_server() {
    local server="${TALMIR_TEST_PEERS:-}/talmir_fake_rigctld" candidate
    [[ -x "$server" ]] || fail "the recording rigctl server (TALMIR_TEST_PEERS) is not built"
    for candidate in $(shuf -i 20000-60000 -n 20); do
        if [[ "$candidate" != "$port" ]] && ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then
            server_port="$candidate"
            break
        fi
    done
    [[ -n "$server_port" ]] || fail "no free loopback port for the recording server"
    "$server" "$server_port" "$port" "$@" &
    server_pid=$!
    for _ in $(seq 1 50); do
        rigctl -m 2 -r "127.0.0.1:$server_port" f >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "the recording rigctl server did not start"
}
stop_server() {
    if [[ -n "$server_pid" ]]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
        server_pid=""
    fi
}
trap 'stop_server; stop_daemon; cleanup' EXIT

tune() { rig F "$1" M "$2" 0 >/dev/null || fail "rigctl could not set $1 $2"; }
