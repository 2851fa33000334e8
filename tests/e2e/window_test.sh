#!/usr/bin/env bash
# The real binary in tmux: the command line, the ends by signal (exit code 128 + signal, the
# terminal given back), a terminal too small that is asked to grow, and drawing under other
# locales and terminal types.
# Arguments: the talmir binary, the project root.
set -uo pipefail
binary="$1"
source "$(dirname "$0")/tmux_support.sh"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The command line without a terminal.
out="$("$binary" --help 2>&1)"; status=$?
[ $status -eq 0 ] && grep -q -- "--key-test" <<<"$out" || fail "--help: status $status"
out="$("$binary" --frobnicate 2>&1)"; status=$?
[ $status -eq 2 ] && grep -q "unknown option --frobnicate" <<<"$out" ||
    fail "an unknown option gave status $status: $out"
out="$("$binary" --com1 2>&1)"; status=$?
[ $status -eq 2 ] && grep -q "needs a value" <<<"$out" || fail "a missing value gave status $status"
out="$("$binary" --version 2>&1)"; status=$?
[ $status -eq 0 ] && [ "$out" = "TALMIR ver 1.5ß" ] || fail "--version gave '$out'"
out="$("$binary" --key-test </dev/null 2>&1)"; status=$?
[ $status -eq 1 ] && grep -q "terminal" <<<"$out" || fail "without a terminal: status $status"

# Each signal ends the program with 128 + its number and gives the terminal back.
signal_case() {
    local how="$1" expected="$2" name="sig$1"
    start_session "$name" 80 25 env TERM=xterm-256color "$binary" --key-test
    if ! wait_for "$name" "Key test"; then
        fail "$how: the key test did not start"
        return
    fi
    if [ "$how" = "INT" ]; then
        tm send-keys -t "$name" C-c
    else
        kill -s "$how" "$(program_pid "$name")"
    fi
    local status
    status="$(wait_exit "$name")"
    [ "$status" = "$expected" ] || fail "SIG$how gave exit status '$status', expected $expected"
    screen_of "$name" | grep -q "Key test" && fail "SIG$how: the screen was not given back"
    tm kill-session -t "$name" >/dev/null 2>&1
}
signal_case TERM 143
signal_case HUP 129
signal_case INT 130
signal_case SEGV 139

# Ctrl-Z and Ctrl-\ do not stop or kill it.
start_session jobs 80 25 env TERM=xterm-256color "$binary" --key-test
wait_for jobs "Key test" || fail "the key test did not start"
tm send-keys -t jobs C-z
wait_for jobs "Ctrl-Z  001Ah" 3 || fail "Ctrl-Z did not reach the program"
tm send-keys -t jobs 'C-\'
wait_for jobs 'Ctrl-\\  001Ch' 3 || fail "Ctrl-\\ did not reach the program"
tm send-keys -t jobs Escape Escape Escape
[ "$(wait_exit jobs)" = "0" ] || fail "the key test did not end after Ctrl-Z"
tm kill-session -t jobs >/dev/null 2>&1

# A terminal smaller than 80x25 is asked to grow; the program goes on once it has.
start_session small 70 20 env TERM=tmux-256color "$binary" --key-test
if wait_for small "Powieksz go do co najmniej 80x25"; then
    screen_of small | grep -q "70x20" || fail "the request does not give the size"
    tm send-keys -t small F2
    tm resize-window -t small -x 80 -y 25
    wait_for small "Key test" || fail "the window did not come after growing"
    wait_for small "1  F2  3C00h" 3 || fail "a key typed while too small was lost"
    tm resize-window -t small -x 78 -y 25
    wait_for small "Terminal ma 78x25 znakow" || fail "shrinking again shows no request"
    tm resize-window -t small -x 100 -y 30
    wait_for small "Key test" || fail "the window did not come back"
else
    fail "a 70x20 terminal got no request to grow"
    screen_of small
fi
tm kill-session -t small >/dev/null 2>&1

# Drawing under other locales and terminal types.
draw_case() {
    local name="$1" expected_frame="$2"
    shift 2
    start_session "$name" 80 25 "$@" "$binary" --key-test
    if ! wait_for "$name" "Key test"; then
        fail "$name: the key test did not start"
        screen_of "$name"
        return
    fi
    screen_of "$name" | grep -q -- "$expected_frame" || fail "$name: no frame '$expected_frame'"
    tm send-keys -t "$name" F1
    wait_for "$name" "1  F1  3B00h" 3 || fail "$name: F1 did not arrive"
    tm send-keys -t "$name" Escape Escape Escape
    [ "$(wait_exit "$name")" = "0" ] || fail "$name: did not end"
    tm kill-session -t "$name" >/dev/null 2>&1
}
draw_case c-locale "╔═" env -u LANG -u LANGUAGE LC_ALL=C TERM=xterm-256color
draw_case posix-locale "╔═" env -u LANG LC_ALL=POSIX TERM=xterm-256color
draw_case linux-term "╔═" env TERM=linux
draw_case screen-term "╔═" env TERM=screen

# An eight-colour terminal shows the bright title colour as bold.
start_session eight 80 25 env TERM=screen "$binary" --key-test
wait_for eight "Key test" || fail "screen: the key test did not start"
colours_of eight | grep -q $'\e\\[1m.*Key test' || fail "screen: the title is not bold"
tm kill-session -t eight >/dev/null 2>&1

if ((failures > 0)); then
    echo "$failures failures"
    exit 1
fi
echo "window, signal and terminal checks passed"
