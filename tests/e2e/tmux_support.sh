# Shared helpers of the end-to-end tests: a private tmux server that is always cleaned up,
# and waits that time out instead of hanging. Source it; set $binary first.

socket="talmir-e2e-$$-$RANDOM"
export LC_ALL=C.UTF-8
# tmux's socket lies in a directory of the test's own (kill-server leaves the socket file).
export TMUX_TMPDIR="$(mktemp -d)"

# The server stays when its last session ends, so that the next session may start at once;
# it starts with the first command, so that its sessions get the test's environment by then.
tm() {
    if [[ -z "${tmux_server_started:-}" ]]; then
        tmux_server_started=1
        timeout 10 tmux -L "$socket" -f /dev/null start-server \; set-option -s exit-empty off
    fi
    timeout 10 tmux -L "$socket" -f /dev/null "$@"
}

cleanup_tmux() {
    tm kill-server >/dev/null 2>&1 || true
    rm -rf "$TMUX_TMPDIR"
}
trap cleanup_tmux EXIT

# start_session NAME COLUMNS ROWS COMMAND...: a detached session running the command; when
# the command ends, its exit status is written on the screen.
start_session() {
    local name="$1" columns="$2" rows="$3"
    shift 3
    tm new-session -d -s "$name" -x "$columns" -y "$rows" \
        "sleep 0.3; $*; echo \"[exit status \$?]\"; sleep 60"
    tm set-option -t "$name" window-size manual >/dev/null 2>&1 || true
}

screen_of() { tm capture-pane -p -t "$1"; }
colours_of() { tm capture-pane -p -e -t "$1"; }

# wait_for NAME PATTERN [SECONDS]: until the screen shows the (extended) regular expression.
wait_for() {
    local name="$1" pattern="$2" seconds="${3:-5}"
    local tries=$((seconds * 20))
    while ((tries-- > 0)); do
        if screen_of "$name" | grep -Eq -- "$pattern"; then
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# The process id of the program in the session (the child of the pane's shell).
program_pid() { pgrep -P "$(tm display-message -p -t "$1" '#{pane_pid}')" | head -1; }

# wait_exit NAME [SECONDS]: the exit status of the program once it ended, or "timeout".
wait_exit() {
    local name="$1" seconds="${2:-5}"
    if wait_for "$name" '^\[exit status [0-9]+\]' "$seconds"; then
        screen_of "$name" | sed -nE 's/^\[exit status ([0-9]+)\]/\1/p' | head -1
    else
        echo "timeout"
    fi
}
