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
# The screens are read in UTF-8 whatever the caller's locale is.
export LC_ALL=C.UTF-8
# tmux's socket lies in a directory of the test's own (kill-server leaves the socket file).
export TMUX_TMPDIR="$(mktemp -d)"
socket="talmir-e2e-$$-$RANDOM"
# The processes of the server's panes and their children. Every tmux call of the clean-up and
# of fail gives up after a few seconds, so a server that does not answer (stopped by a test)
# cannot hang the test.
session_processes() {
    local pane
    for pane in $(timeout 5 tmux -L "$socket" list-panes -a -F '#{pane_pid}' 2>/dev/null); do
        echo "$pane"
        pgrep -P "$pane" || true
    done
}
# The server goes; the program in a pane ends on its hang-up and writes its files on the way
# out, so the work directory is removed once every pane's process is gone (5 s at most).
cleanup() {
    local pids pid
    pids="$(session_processes)"
    timeout 5 tmux -L "$socket" kill-server >/dev/null 2>&1 || true
    for pid in $pids; do
        for _ in $(seq 1 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
    done
    rm -rf "$work" "$TMUX_TMPDIR"
}
trap cleanup EXIT
# The server stays when its last session ends, so that a test may end a session and start
# the next at once (a new session would otherwise meet the server on its way out), and it
# reads no configuration of the user's. It starts with the first tmux command, so that its
# sessions get the environment the test has set up by then.
tmux() {
    if [[ -z "${tmux_server_started:-}" ]]; then
        tmux_server_started=1
        command tmux -L "$socket" -f /dev/null start-server \; set-option -s exit-empty off
    fi
    command tmux "$@"
}

fail() {
    echo "FAIL: $*"
    if timeout 5 tmux -L "$socket" has-session -t main 2>/dev/null; then
        echo "--- screen ---"
        timeout 5 tmux -L "$socket" capture-pane -p -t main
    fi
    exit 1
}

screen() { tmux -L "$socket" capture-pane -p -t main; }

# For a start that names no port of its own: a recording port, so that the run maps none of
# the machine's serial and parallel devices (it keys into the file if its contest keys LPT3).
no_machine_ports="--lpt3 'record:$work/lpt3.txt'"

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

# Waits until screen row n (1-based) shows the text (a fixed string).
wait_for_on_row() {
    local n="$1" wanted="$2"
    for _ in $(seq 1 300); do
        screen 2>/dev/null | sed -n "${n}p" | grep -qF -- "$wanted" && return 0
        sleep 0.1
    done
    fail "row $n never showed: $wanted"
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

# wait_until MESSAGE COMMAND...: until the command succeeds; fails with the message after 30 s.
wait_until() {
    local message="$1"
    shift
    for _ in $(seq 1 300); do
        "$@" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "$message"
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

# Keys to the program: tmux key names, or "-l TEXT" for a literal text.
send_keys() { tmux -L "$socket" send-keys -t main "$@"; }

# Alt-X and T: the regular end, which must give exit code 0.
quit_program() {
    send_keys M-x
    wait_for "Jestes pewien ? (T/N)"
    send_keys T
    local code
    code="$(wait_for_exit)"
    [[ "$code" == 0 ]] || fail "the program ended with exit code $code"
}

# The help pages that every start shows: left with Esc.
leave_help() {
    wait_for " P O M O C "
    send_keys Escape
    wait_until_gone " P O M O C "
}

# start_keying_contest RECORD: the contest TEST with "CQ TEST" as its F1 message, keying on
# COM1 (register 1020) into the recording file RECORD, on its main screen (the help pages
# and the time dialog left). Needs $root.
start_keying_contest() {
    cp "$root/data/POWIATY.DAT" "$work/POWIATY.DAT"
    printf '%s\r\n' SP9XYZ 599 OPERATOR HOME FIELD KSO 1020 KN09XX "CQ TEST" \
        "" "" "" "" "" "" "" "" "" 0 FALSE >"$work/TEST.PAR"
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
        "'$binary' --tone none --com1 'record:$1' TEST; echo \$? > '$work/exit-code'"
    leave_help
    wait_for " CZAS OK? "
    send_keys Escape
    wait_until_gone " CZAS OK? "
}

# The set-up form of a new contest, filled in:
#   fill_setup_form CALL REPORT OPERATOR HOME FIELD CATEGORY-KEY LOCATOR [PORT-KEY]
# Each text field is typed and ended with Enter (an empty one only gets Enter); the category
# is chosen by its hot key 1-6; the locator is typed into its window; the keying port, when
# the machine has one, by its hot key, or with Enter on the entry the chooser starts on;
# Enter accepts the form.
fill_setup_form() {
    local port_key="${8:-}" text
    wait_for "ESC - zakoncz..."
    for text in "$1" "$2" "$3" "$4" "$5"; do
        [[ -z "$text" ]] || send_keys -l "$text"
        send_keys Enter
    done
    wait_for " KATEGORIA "
    send_keys "$6" Enter
    wait_for " LOKATOR "
    send_keys -l "$7"
    send_keys Enter
    for _ in $(seq 1 100); do
        if screen | grep -qF " CW PORT "; then
            [[ -z "$port_key" ]] || send_keys "$port_key"
            send_keys Enter
            break
        fi
        screen | grep -qF "<ENTER> = akceptuj" && break
        sleep 0.1
    done
    wait_for "<ENTER> = akceptuj"
    send_keys Enter
}
