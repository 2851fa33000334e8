# Shared by the end-to-end tests that run the program on a contest: skips where tmux or the
# live front-end is missing, a work directory and a private tmux server that are always
# cleaned up, and waits on the screen that fail instead of hanging. Source it with $binary
# set; the session is called "main".

if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIPPED: tmux is not installed"
    exit 77
fi
# Only a binary without the terminal front-end lacks --help; it cannot run in a terminal.
if ! "$binary" --help 2>/dev/null | grep -q '^Usage: talmir'; then
    echo "SKIPPED: $binary has no live terminal front-end"
    exit 77
fi

work="$(mktemp -d)"
socket="talmir-e2e-$$-$RANDOM"
cleanup() {
    tmux -L "$socket" kill-server >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    if tmux -L "$socket" has-session -t main 2>/dev/null; then
        echo "--- screen ---"
        tmux -L "$socket" capture-pane -p -t main
    fi
    exit 1
}

screen() { tmux -L "$socket" capture-pane -p -t main; }

# Waits until the screen shows the text (a fixed string). The waits give up after 30 s, so
# that a slow machine (two cores, sanitizers, the other tests beside) does not fail a test.
wait_for() {
    local wanted="$1"
    for _ in $(seq 1 300); do
        if screen 2>/dev/null | grep -qF -- "$wanted"; then
            return 0
        fi
        sleep 0.1
    done
    fail "the screen never showed: $wanted"
}

# Waits until the screen no longer shows the text.
wait_until_gone() {
    local text="$1"
    for _ in $(seq 1 300); do
        if ! screen 2>/dev/null | grep -qF -- "$text"; then
            return 0
        fi
        sleep 0.1
    done
    fail "the screen still shows: $text"
}

# Waits until the program has ended (its shell writes $work/exit-code) and gives its code.
wait_for_exit() {
    for _ in $(seq 1 300); do
        if [[ -s "$work/exit-code" ]]; then
            cat "$work/exit-code"
            return 0
        fi
        sleep 0.1
    done
    fail "the program did not end"
}
