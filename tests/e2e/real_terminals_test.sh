#!/usr/bin/env bash
# The key test in real terminal emulators under Xvfb, the keys typed by xdotool as a keyboard
# would: xterm with its default resources, rxvt-unicode as Debian ships it, without the
# extension that takes Alt-S, and with the resources the README gives it. Every
# key of the README's key table that the terminal can send arrives as its PC key, and the key
# test's report at the end names exactly the keys that did not come. Separate runs check the
# second bindings, the keypad with NumLock off (the cursor and editing keys) and with NumLock
# on (digits, which must not count as any key of the table).
# Arguments: the talmir binary, the project root.
set -uo pipefail
binary="$(readlink -f "$1")"

for tool in Xvfb xterm urxvt xdotool stty; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done

work="$(mktemp -d)"
xvfb_pid=""
terminal_pid=""
cleanup() {
    [ -n "$terminal_pid" ] && kill "$terminal_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Default resources only: no user files, no resource database on the new server.
export HOME="$work" LC_ALL=C.UTF-8
unset XENVIRONMENT XAPPLRESDIR XUSERFILESEARCHPATH

# A display of its own: Xvfb picks a free number and writes it to descriptor 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for ((tries = 0; tries < 100; tries++)); do
    [ -s "$work/display" ] && break
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        break
    fi
    sleep 0.05
done
if [ ! -s "$work/display" ]; then
    echo "SKIPPED: Xvfb cannot start here: $(tail -3 "$work/xvfb.log" | tr '\n' ' ')"
    exit 77
fi
export DISPLAY=":$(head -1 "$work/display")"

# The keys of the README's key table as xdotool presses them: PC name, then key.
table=(
    "Enter|Return" "Tab|Tab" "Backspace|BackSpace" "Space|space" "Ctrl-S|ctrl+s"
    "Ctrl-L|ctrl+l" "Esc|Escape"
    "Alt-W|alt+w" "Alt-E|alt+e" "Alt-T|alt+t" "Alt-I|alt+i" "Alt-P|alt+shift+p"
    "Alt-S|alt+s" "Alt-D|alt+d" "Alt-F|alt+f" "Alt-H|alt+h" "Alt-K|alt+k" "Alt-X|alt+x"
    "Alt-B|alt+b" "Alt-M|alt+m" "Alt-1|alt+1"
    "F1|F1" "F2|F2" "F3|F3" "F4|F4" "F5|F5" "F6|F6" "F7|F7" "F8|F8" "F9|F9" "F10|F10"
    "F11|F11"
    "Shift-F1|shift+F1" "Shift-F2|shift+F2" "Shift-F3|shift+F3" "Shift-F4|shift+F4"
    "Shift-F5|shift+F5" "Shift-F6|shift+F6" "Shift-F7|shift+F7" "Shift-F8|shift+F8"
    "Shift-F9|shift+F9" "Shift-F10|shift+F10"
    "Ctrl-F1|ctrl+F1" "Ctrl-F2|ctrl+F2" "Ctrl-F3|ctrl+F3" "Ctrl-F4|ctrl+F4"
    "Alt-F1|alt+F1" "Alt-F2|alt+F2" "Alt-F3|alt+F3" "Alt-F4|alt+F4" "Alt-F8|alt+F8"
    "Home|Home" "End|End" "Up|Up" "Down|Down" "Left|Left" "Right|Right" "PgUp|Prior"
    "PgDn|Next" "Insert|Insert" "Delete|Delete"
    "Ctrl-Left|ctrl+Left" "Ctrl-Right|ctrl+Right" "Ctrl-Home|ctrl+Home" "Ctrl-End|ctrl+End"
    "Ctrl-PgUp|ctrl+Prior" "Ctrl-PgDn|ctrl+Next"
)
# The second bindings, and the keypad digits (NumLock on), which give no key of the table.
seconds=(F12 ctrl+F10 ctrl+F11 ctrl+shift+F10 ctrl+shift+F1 ctrl+shift+F2 ctrl+shift+F3
         ctrl+shift+F4 ctrl+Up ctrl+Down KP_0 KP_1 KP_2 KP_3 KP_4 KP_5 KP_6 KP_7 KP_8 KP_9
         KP_Decimal)
seconds_seen="F1 F10 F11 Shift-F10 Alt-F1 Alt-F2 Alt-F3 Alt-F4 Ctrl-PgUp Ctrl-PgDn"
# The keypad with NumLock off; its centre key (KP_Begin) gives nothing.
keypad=(KP_Home KP_Up KP_Prior KP_Left KP_Begin KP_Right KP_End KP_Down KP_Next KP_Insert
        KP_Delete KP_Enter)
keypad_seen="Home Up PgUp Left Right End Down PgDn Insert Delete Enter"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

table_keys() { for entry in "${table[@]}"; do echo "${entry%%|*}"; done; }

# The keys of the table other than the ones given (and Esc, which ends every run).
all_but() { table_keys | grep -vxF -f <(printf '%s\n' Esc $1) | tr '\n' ' '; }

# The keys the report of the key test names as never seen, one line.
reported_missing() {
    local report="$1"
    if [ "$(head -1 "$report")" = "The key test saw every key the program uses." ]; then
        return
    fi
    tail -n +3 "$report" | tr -d '\n' | sed -e 's/^ *//' -e 's/\.$//' -e 's/, */ /g'
}

# Waits until the program reads keys: its terminal out of canonical mode and, where the
# kernel shows it, the program waiting in poll() (so its start-up strings have been sent).
wait_ready() {
    local tries pid="" tty syscall
    for ((tries = 0; tries < 100; tries++)); do
        pid="$(pgrep -P "$terminal_pid" -x "$(basename "$binary")" | head -1)"
        if [ -n "$pid" ] && tty="$(readlink "/proc/$pid/fd/0" 2>/dev/null)" &&
            stty -F "$tty" -a 2>/dev/null | grep -q -- '-icanon'; then
            syscall="$(cut -d' ' -f1 "/proc/$pid/syscall" 2>/dev/null)"
            case "$syscall" in
            7 | 271) sleep 0.1; return 0 ;; # poll, ppoll
            [0-9]*) ;;
            *) sleep 0.3; return 0 ;;     # no syscall view: give the start-up a moment
            esac
        fi
        sleep 0.05
    done
    return 1
}

# run NAME EXPECTED-MISSING TERMINAL-ARGUMENTS... -- KEYS...: one key test in a new terminal,
# the keys typed, then Esc three times; the report must name exactly EXPECTED-MISSING.
run() {
    local name="$1" expected="$2" args=() keys=()
    shift 2
    while [ "$1" != "--" ]; do
        args+=("$1")
        shift
    done
    shift
    keys=("$@")
    local report="$work/$name.report" status="$work/$name.status"
    rm -f "$report" "$status"
    "${args[@]}" -geometry 80x25 -e sh -c 'exec "$0" --key-test 2>"$1"' \
        "$binary" "$report" 2>"$work/$name.terminal" &
    terminal_pid=$!
    local window
    window="$(timeout 10 xdotool search --sync --pid "$terminal_pid" 2>/dev/null | head -1)"
    if [ -z "$window" ] || ! wait_ready; then
        fail "$name: the key test did not start ($(cat "$work/$name.terminal"))"
        kill "$terminal_pid" 2>/dev/null
        wait "$terminal_pid" 2>/dev/null
        terminal_pid=""
        return
    fi
    xdotool windowfocus --sync "$window"
    # Esc is followed by a pause longer than the Escape timeout, or it would be Alt.
    local chain=() key
    for key in "${keys[@]}"; do
        chain+=(key --delay 0 "$key")
        [ "$key" = Escape ] && chain+=(sleep 0.05) || chain+=(sleep 0.015)
    done
    chain+=(sleep 0.1 key Escape sleep 0.05 key Escape sleep 0.05 key Escape)
    xdotool "${chain[@]}"
    local tries
    for ((tries = 0; tries < 100; tries++)); do
        kill -0 "$terminal_pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$terminal_pid" 2>/dev/null; then
        fail "$name: three Escapes did not end the key test"
        kill "$terminal_pid" 2>/dev/null
    fi
    wait "$terminal_pid" 2>/dev/null
    terminal_pid=""
    local got
    got="$(reported_missing "$report" | xargs -n1 | sort | xargs)"
    expected="$(echo "$expected" | xargs -n1 | sort | xargs)"
    if [ ! -s "$report" ]; then
        fail "$name: no report from the key test"
    elif [ "$got" != "$expected" ]; then
        fail "$name: never seen '${got}', expected '${expected}'"
    else
        echo "$name: as expected, never seen: '${got}'"
    fi
}

table_presses=()
for entry in "${table[@]}"; do table_presses+=("${entry#*|}"); done

xterm=(xterm)
# As the README says: without the extension that takes Alt-S for its search.
urxvt=(urxvt -pe -searchable-scrollback)
# The README's resources that give rxvt-unicode's Shift-F1, Shift-F2 and Ctrl-Shift-F1,
# Ctrl-Shift-F2 keys of their own.
urxvt_mended=("${urxvt[@]}" -xrm 'URxvt.keysym.S-F1: \033[1;2P'
              -xrm 'URxvt.keysym.S-F2: \033[1;2Q' -xrm 'URxvt.keysym.C-S-F1: \033[1;6P'
              -xrm 'URxvt.keysym.C-S-F2: \033[1;6Q')

run xterm-table "" "${xterm[@]}" -- "${table_presses[@]}"
run xterm-second-bindings "$(all_but "$seconds_seen")" "${xterm[@]}" -- "${seconds[@]}"
run xterm-keypad "$(all_but "$keypad_seen")" "${xterm[@]}" -- "${keypad[@]}"

# rxvt-unicode: Shift-F1 and Shift-F2 send the bytes of F11 and F12, Ctrl-Shift-F1 and
# Ctrl-Shift-F2 those of Ctrl-F11 and Ctrl-F12.
run urxvt-table "Shift-F1 Shift-F2" "${urxvt[@]}" -- "${table_presses[@]}"
run urxvt-second-bindings "$(all_but "${seconds_seen/Alt-F1 Alt-F2 /}")" "${urxvt[@]}" -- \
    "${seconds[@]}"
run urxvt-keypad "$(all_but "$keypad_seen")" "${urxvt[@]}" -- "${keypad[@]}"
run urxvt-mended-table "" "${urxvt_mended[@]}" -- "${table_presses[@]}"
run urxvt-mended-second-bindings "$(all_but "$seconds_seen")" "${urxvt_mended[@]}" -- \
    "${seconds[@]}"

if ((failures > 0)); then
    echo "$failures failures"
    exit 1
fi
echo "every key of the table arrived as its PC key in xterm and rxvt-unicode"
