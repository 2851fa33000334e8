#!/usr/bin/env bash
# End to end: every way the program can end while it keys F1 through a recording port
# (--com1 record:FILE) leaves the key up and the port lines released, and gives the terminal
# back. The ways: every signal of `kill -l` whose default action ends a process (but SIGKILL,
# which no program can catch), the crash signals among them, SIGPIPE and SIGXFSZ (ignored:
# the program goes on keying), a run-time error (a log write past `ulimit -f`, which must
# fail as "Runtime error 101" and leave the log whole), and the quit dialog.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
set -uo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"
source "$root/tests/e2e/tmux_support.sh"
source "$root/tests/e2e/contest_files.sh"

if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIPPED: tmux is not installed"
    exit 77
fi
if ! "$binary" --help 2>/dev/null | grep -q '^Usage: talmir'; then
    echo "SKIPPED: $binary has no live terminal front-end"
    exit 77
fi

work="$(mktemp -d)"
trap 'cleanup_tmux; rm -rf "$work"' EXIT

# Cases run in background shells too: failures are counted in a file.
fail() {
    echo "FAIL: $*"
    echo "$*" >>"$work/failures"
}

# Signals that stop, continue or are ignored by default, and SIGKILL, are no way out here.
not_ending=" KILL STOP TSTP TTIN TTOU CHLD CONT URG WINCH "
crash=" SEGV BUS FPE ILL ABRT TRAP SYS "
ignored=" PIPE XFSZ "
signals=()
for name in $(kill -l | tr -s '[:space:]' '\n' | grep '^SIG' | sed 's/^SIG//'); do
    [[ "$not_ending" == *" $name "* ]] || signals+=("$name")
done

# start CASE [SHELL-SETUP]: the program on its own copy of the contest (made unless the folder
# is there already) in a session CASE.
start() {
    local name="$1" setup="${2:-true}" dir="$work/$1"
    if [[ ! -d "$dir" ]]; then
        mkdir -p "$dir"
        write_contest "$dir"
    fi
    tm new-session -d -s "$name" -x 80 -y 25 -c "$dir" \
        "ulimit -c 0; $setup; '$binary' --com1 record:'$dir/keys.txt' --tone none TEST \
            2>'$dir/stderr'; echo \$? >'$dir/exit-code'; stty -a >'$dir/stty' 2>&1; sleep 60"
}

# until_true SECONDS COMMAND...: polls the command every 50 ms.
until_true() {
    local tries=$(($1 * 20))
    shift
    while ((tries-- > 0)); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

dialog_gone() { ! screen_of "$1" | grep -q " CZAS OK? "; }
keyed() { grep -q ' COM1 DTR 1$' "$work/$1/keys.txt" 2>/dev/null; }
ended() { [[ -s "$work/$1/exit-code" ]]; }

# Past the time dialog, F1 pressed and the key seen going down.
send_f1() {
    local name="$1"
    # The help pages shown at the start are left with Esc.
    wait_for "$name" " P O M O C " 15 || { fail "$name: the program did not start"; return 1; }
    tm send-keys -t "$name" Escape
    wait_for "$name" " CZAS OK\? " 15 || { fail "$name: the help pages stayed"; return 1; }
    tm send-keys -t "$name" Escape
    # A lone Escape counts once no other byte follows it for a moment.
    until_true 10 dialog_gone "$name" || { fail "$name: the time dialog stayed"; return 1; }
    tm send-keys -t "$name" F1
    until_true 10 keyed "$name" || { fail "$name: F1 keyed nothing"; return 1; }
}

# The end of a case: the exit code, the key up and lines released, the terminal given back.
check_end() {
    local name="$1" expected="$2" dir="$work/$1"
    if ! until_true 15 ended "$name"; then
        fail "$name: the program did not end"
        return
    fi
    local code
    code="$(cat "$dir/exit-code")"
    [[ "$code" == "$expected" ]] || fail "$name: exit code $code, expected $expected"
    local dtr rts
    dtr="$(last_level "$dir/keys.txt" DTR)"
    rts="$(last_level "$dir/keys.txt" RTS)"
    [[ "$dtr" == 0 ]] || fail "$name: the last DTR state is '$dtr', not key up"
    [[ "$rts" == 0 || "$rts" == none ]] || fail "$name: RTS was left at $rts"
    grep -qw -- -icanon "$dir/stty" && fail "$name: the terminal was left in raw mode"
    grep -qw -- -echo "$dir/stty" && fail "$name: the terminal was left without echo"
    screen_of "$name" | grep -q "P L I K" && fail "$name: the screen was not given back"
    tm kill-session -t "$name" >/dev/null 2>&1
}

# One signal while F1 is keyed.
signal_case() {
    local sig="$1" name="sig-$1"
    send_f1 "$name" || return
    local pid
    pid="$(program_pid "$name")"
    kill -s "$sig" "$pid"
    if [[ "$ignored" == *" $sig "* ]]; then
        # Ignored: the program goes on keying; SIGTERM then ends it.
        sleep 0.3
        kill -0 "$pid" 2>/dev/null || fail "$name: SIG$sig ended the program"
        kill -s TERM "$pid" 2>/dev/null
        check_end "$name" 143
    else
        check_end "$name" $((128 + $(kill -l "$sig")))
    fi
}

# The signals in batches of sessions running side by side.
batch=12
for ((first = 0; first < ${#signals[@]}; first += batch)); do
    part=("${signals[@]:first:batch}")
    for sig in "${part[@]}"; do
        start "sig-$sig"
    done
    for sig in "${part[@]}"; do
        signal_case "$sig" &
    done
    wait
done

# A run-time error while keying: under a file-size limit of 8 KB a log of 141 records (8178
# bytes) takes no 142nd; the write fails with EFBIG (SIGXFSZ is ignored) and the log is cut
# back to its 141 whole records.
mkdir -p "$work/runtime-error"
write_contest "$work/runtime-error"
write_log "$work/runtime-error" 141
start runtime-error "ulimit -f 8"
if send_f1 runtime-error; then
    tm send-keys -t runtime-error -l SP9XYZ
    tm send-keys -t runtime-error Enter Enter Enter
    tm send-keys -t runtime-error -l GD
    tm send-keys -t runtime-error Enter
    check_end runtime-error 101
    grep -qx "Runtime error 101" "$work/runtime-error/stderr" ||
        fail "runtime-error: stderr does not say Runtime error 101"
    grep -qx "talmir: TEST.LOG: cannot write: File too large" "$work/runtime-error/stderr" ||
        fail "runtime-error: stderr does not name the file and the reason: $(cat "$work/runtime-error/stderr")"
    size="$(stat -c %s "$work/runtime-error/TEST.LOG")"
    [[ "$size" == $((141 * 58)) ]] || fail "runtime-error: the log is $size bytes, not 141 records"
fi

# The quit dialog while keying.
start quit
if send_f1 quit; then
    tm send-keys -t quit M-x
    wait_for quit "Jestes pewien" 5 || fail "quit: no dialog"
    tm send-keys -t quit T
    check_end quit 0
fi

cases=$((${#signals[@]} + 2))
failures="$(cat "$work/failures" 2>/dev/null | wc -l)"
if ((failures > 0)); then
    echo "$failures failures in $cases ways out"
    exit 1
fi
echo "PASS: $cases ways out (${#signals[@]} signals, a run-time error, the quit dialog) left the key up"
