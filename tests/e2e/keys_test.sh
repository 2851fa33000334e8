#!/usr/bin/env bash
# Every key of the key table, typed with tmux send-keys, reaches its PC key code in the key
# test, under TERM=tmux-256color and TERM=xterm-256color; the window shows its frame, title
# and colours, and three Escapes end it with exit code 0 and the report that every key of the
# table came.
# Arguments: the talmir binary, the project root.
set -uo pipefail
binary="$1"
source "$(dirname "$0")/tmux_support.sh"

# tmux key name, then the label the key test shows.
keys=(
    "Enter|Enter  000Dh" "Tab|Tab  0009h" "BTab|Shift-Tab  0F00h" "BSpace|Backspace  0008h"
    "C-h|Backspace  0008h" "Space|Space  0020h" "C-s|Ctrl-S  0013h" "C-q|Ctrl-Q  0011h"
    "C-l|Ctrl-L  000Ch" "C-z|Ctrl-Z  001Ah" "C-\\|Ctrl-\\  001Ch" "a|a  0061h" "Z|Z  005Ah"
    "+|+  002Bh" "Escape|Esc  001Bh"
    "M-q|Alt-Q  1000h" "M-w|Alt-W  1100h" "M-e|Alt-E  1200h" "M-r|Alt-R  1300h"
    "M-t|Alt-T  1400h" "M-y|Alt-Y  1500h" "M-u|Alt-U  1600h" "M-i|Alt-I  1700h"
    "M-o|Alt-O  1800h" "M-p|Alt-P  1900h" "M-a|Alt-A  1E00h" "M-s|Alt-S  1F00h"
    "M-d|Alt-D  2000h" "M-f|Alt-F  2100h" "M-g|Alt-G  2200h" "M-h|Alt-H  2300h"
    "M-j|Alt-J  2400h" "M-k|Alt-K  2500h" "M-l|Alt-L  2600h" "M-z|Alt-Z  2C00h"
    "M-x|Alt-X  2D00h" "M-c|Alt-C  2E00h" "M-v|Alt-V  2F00h" "M-b|Alt-B  3000h"
    "M-n|Alt-N  3100h" "M-m|Alt-M  3200h" "M-X|Alt-X  2D00h"
    "M-1|Alt-1  7800h" "M-2|Alt-2  7900h" "M-5|Alt-5  7C00h" "M-9|Alt-9  8000h"
    "M-0|Alt-0  8100h"
    "F1|F1  3B00h" "F2|F2  3C00h" "F3|F3  3D00h" "F4|F4  3E00h" "F5|F5  3F00h"
    "F6|F6  4000h" "F7|F7  4100h" "F8|F8  4200h" "F9|F9  4300h" "F10|F10  4400h"
    "F11|F11  8500h" "F12|F12  8600h"
    "S-F1|Shift-F1  5400h" "S-F2|Shift-F2  5500h" "S-F3|Shift-F3  5600h"
    "S-F4|Shift-F4  5700h" "S-F5|Shift-F5  5800h" "S-F6|Shift-F6  5900h"
    "S-F7|Shift-F7  5A00h" "S-F8|Shift-F8  5B00h" "S-F9|Shift-F9  5C00h"
    "S-F10|Shift-F10  5D00h"
    "C-F1|Ctrl-F1  5E00h" "C-F2|Ctrl-F2  5F00h" "C-F3|Ctrl-F3  6000h" "C-F4|Ctrl-F4  6100h"
    "C-F5|Ctrl-F5  6200h" "C-F9|Ctrl-F9  6600h" "C-F12|Ctrl-F12  8A00h"
    "M-F1|Alt-F1  6800h" "M-F2|Alt-F2  6900h" "M-F3|Alt-F3  6A00h" "M-F4|Alt-F4  6B00h"
    "M-F5|Alt-F5  6C00h" "M-F8|Alt-F8  6F00h" "M-F10|Alt-F10  7100h"
    "M-F11|Alt-F11  8B00h" "M-F12|Alt-F12  8C00h"
    "Home|Home  4700h" "End|End  4F00h" "Up|Up  4800h" "Down|Down  5000h"
    "Left|Left  4B00h" "Right|Right  4D00h" "PPage|PgUp  4900h" "NPage|PgDn  5100h"
    "IC|Insert  5200h" "DC|Delete  5300h"
    "C-Left|Ctrl-Left  7300h" "C-Right|Ctrl-Right  7400h" "C-Home|Ctrl-Home  7700h"
    "C-End|Ctrl-End  7500h" "C-PPage|Ctrl-PgUp  8400h" "C-NPage|Ctrl-PgDn  7600h"
    # The second bindings.
    "S-F12|F1  3B00h" "S-F11|Shift-F1  5400h" "C-S-F1|Alt-F1  6800h" "C-S-F2|Alt-F2  6900h" "C-S-F3|Alt-F3  6A00h"
    "C-S-F4|Alt-F4  6B00h" "C-Up|Ctrl-PgUp  8400h" "C-Down|Ctrl-PgDn  7600h"
    "C-F10|F10  4400h" "C-F11|Ctrl-F11  8900h" "C-S-F10|Shift-F10  5D00h"
)

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The label on the row of the n-th key, or nothing yet.
label_of() {
    screen_of "$1" | perl -CSD -ne "print \$1 if /\\s$2  (\\S+  [0-9A-F]{4}h)/"
}

run_term() {
    local term="$1" name="keys-${1//[^a-z0-9]/}"
    start_session "$name" 80 25 env TERM="$term" "$binary" --key-test
    if ! wait_for "$name" "Key test"; then
        fail "$term: the key test did not start"
        screen_of "$name"
        return
    fi

    # The window: a double frame with its title, yellow on blue.
    local screen colours
    screen="$(screen_of "$name")"
    grep -q "╔═*  *Key test  *═*╗" <<<"$screen" || fail "$term: no framed title"
    grep -q "╚═*╝" <<<"$screen" || fail "$term: no bottom frame"
    colours="$(colours_of "$name")"
    grep -q $'\e\\[93m Key test' <<<"$colours" || fail "$term: the title is not yellow"
    grep -q $'\e\\[97m\e\\[44m╔' <<<"$colours" || fail "$term: the frame is not white on blue"

    local n=0 entry key expected got tries
    for entry in "${keys[@]}"; do
        key="${entry%%|*}"
        expected="${entry#*|}"
        n=$((n + 1))
        tm send-keys -t "$name" "$key"
        got=""
        for ((tries = 0; tries < 60; tries++)); do
            got="$(label_of "$name" "$n")"
            [ -n "$got" ] && break
            sleep 0.05
        done
        if [ "$got" != "$expected" ]; then
            fail "$term: $key gave '${got:-nothing}', expected '$expected'"
        fi
    done

    # Typed UTF-8 comes as its code page 437 byte.
    n=$((n + 1))
    tm send-keys -t "$name" -l "é"
    wait_for "$name" "\\s$n  é  0082h" 3 || fail "$term: é did not arrive as 82h"

    # The newest key stands out: black on grey.
    colours="$(colours_of "$name")"
    grep -q $'\e\\[30m\e\\[47mé  0082h' <<<"$colours" || fail "$term: the newest key is not highlighted"

    tm send-keys -t "$name" Escape Escape Escape
    local status
    status="$(wait_exit "$name")"
    if [ "$status" != "0" ]; then
        fail "$term: three Escapes gave exit status '$status'"
        screen_of "$name"
    fi
    screen_of "$name" | grep -q "Key test" && fail "$term: the screen was not given back"
    # Back in the shell at the top line: the key test's report, then the exit status.
    local report
    report="$(screen_of "$name" | head -2)"
    [ "$report" = $'The key test saw every key the program uses.\n[exit status 0]' ] ||
        fail "$term: not the report of every key at the top of the shell's screen: $report"
    tm kill-session -t "$name" >/dev/null 2>&1
    echo "$term: $n keys checked"
}

run_term tmux-256color
run_term xterm-256color

if ((failures > 0)); then
    echo "$failures failures"
    exit 1
fi
echo "all keys reached their codes under both terminal types"
