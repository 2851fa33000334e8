# Shared by the end-to-end tests of a keyer in host mode: the tests' keyer emulator on a
# pseudo-terminal, started and stopped, its record in $record. Source it after
# program_session.sh, with $1 and $2 of the script read; it skips the test (exit 77) when the
# emulator is not built.

emulator="${TALMIR_TEST_PEERS:-}/talmir_winkeyer_emulator"
if [[ ! -x "$emulator" ]]; then
    echo "SKIPPED: the keyer emulator (TALMIR_TEST_PEERS) is not built"
    exit 77
fi

emulator_pid=""
stop_emulator() {
    if [[ -n "$emulator_pid" ]]; then
        kill "$emulator_pid" 2>/dev/null || true
        wait "$emulator_pid" 2>/dev/null || true
        emulator_pid=""
    fi
}
trap 'stop_emulator; cleanup' EXIT

record="$work/keyer.txt"
source "$root/tests/e2e/record_waits.sh"
# start_emulator [CONTROL_FIFO]: a new emulator; its pseudo-terminal's path in $work/pty.
start_emulator() {
    rm -f "$work/pty" "$record"
    "$emulator" "$work/pty" "$record" "$@" &
    emulator_pid=$!
    for _ in $(seq 1 100); do
        [[ -s "$work/pty" ]] && return 0
        sleep 0.05
    done
    fail "the keyer emulator did not start"
}
