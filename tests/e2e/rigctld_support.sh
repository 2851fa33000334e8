# Shared by the end-to-end tests that run the program against a real rigctld: skips where the
# daemon, its client or rig control in the binary is missing, a free loopback port, and the
# daemon started and stopped. Source it with $binary set, after program_session.sh.

for tool in rigctld rigctl; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool (Debian package libhamlib-utils) is not installed"
        exit 77
    fi
done
if ! "$binary" --help 2>/dev/null | grep -q -- '--rigctld HOST'; then
    echo "SKIPPED: $binary was built without rig control"
    exit 77
fi

# A free loopback port: one that nothing listens on.
port=""
for candidate in $(shuf -i 20000-60000 -n 20); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then
        port="$candidate"
        break
    fi
done
[[ -n "$port" ]] || fail "no free loopback port"

# rigctl against the daemon.
rig() { rigctl -m 2 -r "127.0.0.1:$port" "$@"; }

# Waits until rigctl reads the radio's frequency and mode as given.
wait_for_radio() {
    local got=""
    for _ in $(seq 1 100); do
        got="$(rig f m 2>/dev/null | head -2 | tr '\n' ' ')"
        [[ "$got" == "$1 $2 " ]] && return 0
        sleep 0.1
    done
    fail "the radio is on '$got', not '$1 $2'"
}

# The dummy radio (model 1) served on the port; extra arguments go to rigctld.
daemon_pid=""
start_daemon() {
    rigctld -m 1 "$@" -T 127.0.0.1 -t "$port" >/dev/null 2>&1 &
    daemon_pid=$!
    for _ in $(seq 1 50); do
        rig f >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "rigctld did not start"
}
stop_daemon() {
    if [[ -n "$daemon_pid" ]]; then
        kill "$daemon_pid" 2>/dev/null || true
        wait "$daemon_pid" 2>/dev/null || true
        daemon_pid=""
    fi
}
