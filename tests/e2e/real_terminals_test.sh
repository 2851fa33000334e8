#!/usr/bin/env bash
# The key test in real terminal emulators under Xvfb, the keys typed by xdotool as a keyboard
# would: xterm with its default resources, rxvt-unicode as Debian ships it, without the
# extension that takes Alt-S, and with the resources the README gives it; st, mlterm,
# xfce4-terminal, lxterminal, kitty, alacritty and Konsole (menu bar hidden) as Debian ships
# them; tmux and GNU screen
# inside a default xterm, with and without the README's settings, and tmux inside
# rxvt-unicode with them. Every key of the README's
# key table that the terminal can send arrives as its PC key, and the key test's report at the
# end names exactly the keys that did not come: the keys the README's "Terminals" section
# says the terminal takes (those are not pressed where pressing them opens a menu or a
# window). Separate runs check the second bindings, the keypad with NumLock off (the cursor
# and editing keys) and with NumLock on (digits, which must not count as any key of the
# table). xterm and rxvt-unicode must start; another terminal that is not installed or does
# not start under Xvfb is skipped with a message.
# Arguments: the talmir binary, the project root.
set -uo pipefail
binary="$(readlink -f "$1")"

for tool in Xvfb xterm urxvt xdotool stty pgrep; do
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

# The program under a name of its own, so that the wait below finds this test's program
# wherever it runs (inside tmux or screen it is no child of the terminal).
program="$work/kt$$"
ln -s "$binary" "$program"

# Default resources only: no user files, no resource database on the new server.
export HOME="$work" LC_ALL=C.UTF-8
# tmux's socket in the work directory too (kill-server leaves the socket file).
export TMUX_TMPDIR="$work"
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
    "Alt-B|alt+b" "Alt-M|alt+m" "Alt-A|alt+a" "Alt-Z|alt+z" "Alt-R|alt+r" "Alt-1|alt+1"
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
seconds=(shift+F12 shift+F11 ctrl+F10 ctrl+F11 ctrl+shift+F10 ctrl+shift+F1 ctrl+shift+F2
         ctrl+shift+F3 ctrl+shift+F4 ctrl+Up ctrl+Down KP_0 KP_1 KP_2 KP_3 KP_4 KP_5 KP_6 KP_7
         KP_8 KP_9 KP_Decimal)
seconds_seen="F1 Shift-F1 F10 Shift-F10 Alt-F1 Alt-F2 Alt-F3 Alt-F4 Ctrl-PgUp Ctrl-PgDn"
# The keypad with NumLock off; its centre key (KP_Begin) gives nothing.
keypad=(KP_Home KP_Up KP_Prior KP_Left KP_Begin KP_Right KP_End KP_Down KP_Next KP_Insert
        KP_Delete KP_Enter)
keypad_seen="Home Up PgUp Left Right End Down PgDn Insert Delete Enter"
# The second bindings without the digits, for a run with the keypad: xdotool leaves NumLock
# on after a digit.
second_presses=("${seconds[@]:0:11}")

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
        pid="$(pgrep -n -x "$(basename "$program")")"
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
    "${args[@]}" sh -c 'exec "$0" --key-test 2>"$1"' \
        "$program" "$report" >"$work/$name.terminal" 2>&1 &
    terminal_pid=$!
    local window
    window="$(timeout 10 xdotool search --sync --pid "$terminal_pid" 2>/dev/null | head -1)"
    if [ -z "$window" ] || ! wait_ready; then
        local why
        why="$(tail -3 "$work/$name.terminal" | tr '\n' ' ')"
        kill "$terminal_pid" 2>/dev/null
        wait "$terminal_pid" 2>/dev/null
        terminal_pid=""
        if [ -n "$optional" ]; then
            echo "SKIPPED: $name: $optional does not start under Xvfb here ($why)"
            skipped+=("$optional")
        else
            fail "$name: the key test did not start ($why)"
        fi
        return
    fi
    # GTK terminals refuse the focus request of a window they already focus: that is no error.
    xdotool windowfocus --sync "$window" 2>/dev/null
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

# The table's presses without the given PC keys (those a terminal takes, where pressing them
# would open one of its menus or windows).
presses_but() {
    local entry
    for entry in "${table[@]}"; do
        grep -qxF "${entry%%|*}" <(printf '%s\n' $1) || echo "${entry#*|}"
    done
}

# optional TERMINAL: the runs that follow may skip when the terminal is missing or does not
# start here; "" makes a terminal that does not start a failure again.
optional=""
skipped=()
available() {
    optional="$1"
    if ! command -v "$1" >/dev/null 2>&1; then
        echo "SKIPPED: $1 is not installed (scripts/install-deps.sh installs it)"
        skipped+=("$1")
        return 1
    fi
}
# True when the last run skipped its terminal: the runs after it in that terminal are left out.
gone() { [ "${#skipped[@]}" -gt 0 ] && [ "${skipped[-1]}" = "$1" ]; }

xterm=(xterm -geometry 80x25 -e)
# As the README says: without the extension that takes Alt-S for its search.
urxvt=(urxvt -pe -searchable-scrollback -geometry 80x25 -e)
# The README's resources that give rxvt-unicode's Shift-F1 to Shift-F10 and Ctrl-Shift-F1 to
# Ctrl-Shift-F4 xterm's sequences (a binding of Shift-F3 would take Ctrl-Shift-F3 too).
urxvt_mended=(urxvt -pe -searchable-scrollback -geometry 80x25
              -xrm 'URxvt.keysym.S-F1: \033[1;2P' -xrm 'URxvt.keysym.S-F2: \033[1;2Q'
              -xrm 'URxvt.keysym.S-F3: \033[1;2R' -xrm 'URxvt.keysym.S-F4: \033[1;2S'
              -xrm 'URxvt.keysym.S-F5: \033[15;2~' -xrm 'URxvt.keysym.S-F6: \033[17;2~'
              -xrm 'URxvt.keysym.S-F7: \033[18;2~' -xrm 'URxvt.keysym.S-F8: \033[19;2~'
              -xrm 'URxvt.keysym.S-F9: \033[20;2~' -xrm 'URxvt.keysym.S-F10: \033[21;2~'
              -xrm 'URxvt.keysym.C-S-F1: \033[1;6P' -xrm 'URxvt.keysym.C-S-F2: \033[1;6Q'
              -xrm 'URxvt.keysym.C-S-F3: \033[1;6R' -xrm 'URxvt.keysym.C-S-F4: \033[1;6S' -e)

run xterm-table "" "${xterm[@]}" -- "${table_presses[@]}"
run xterm-second-bindings "$(all_but "$seconds_seen")" "${xterm[@]}" -- "${seconds[@]}"
# F12 gives no key of the table: it must not be F1 (CQ).
run xterm-keypad-f12 "$(all_but "$keypad_seen")" "${xterm[@]}" -- "${keypad[@]}" F12

# rxvt-unicode: Shift-F1 and Shift-F2 send the bytes of F11 and F12, Ctrl-Shift-F1 and
# Ctrl-Shift-F2 those of Ctrl-F11 and Ctrl-F12, which give nothing of the table.
run urxvt-table "Shift-F1 Shift-F2" "${urxvt[@]}" -- "${table_presses[@]}"
run urxvt-second-bindings "$(all_but "${seconds_seen/Alt-F1 Alt-F2 /}")" "${urxvt[@]}" -- \
    "${seconds[@]}"
# Shift-F2 arrives as F12 there, which must not be F1 (CQ), and Ctrl-Shift-F1 as Ctrl-F11,
# which must not clear the line as F11 does: none of them gives a key of the table.
run urxvt-keypad-f12 "$(all_but "$keypad_seen")" "${urxvt[@]}" -- "${keypad[@]}" shift+F2 F12 \
    ctrl+shift+F1
run urxvt-mended-table "" "${urxvt_mended[@]}" -- "${table_presses[@]}"
run urxvt-mended-second-bindings "$(all_but "$seconds_seen")" "${urxvt_mended[@]}" -- \
    "${seconds[@]}"

# st sends Ctrl-Home as Home, and nothing for Ctrl-Shift with a function key; its Delete
# (ESC [ P) is Delete, never F1.
if available st; then
    run st-table "Ctrl-Home" st -g 80x25 -e -- "${table_presses[@]}"
    # Delete and keypad Delete give Delete alone: F1 would send CQ.
    gone st || run st-delete-is-no-f1 "$(all_but "Delete")" st -g 80x25 -e -- Delete KP_Delete
    gone st || run st-second-bindings-keypad \
        "$(all_but "F1 Shift-F1 F10 Ctrl-PgUp Ctrl-PgDn $keypad_seen")" st -g 80x25 -e -- \
        "${second_presses[@]}" "${keypad[@]}"
fi

# mlterm takes Shift-F1 to Shift-F7 (Shift-F1 splits its window) and Ctrl-F1 to Ctrl-F4;
# the README's ~/.mlterm/key gives them back.
mlterm_takes="Shift-F1 Shift-F2 Shift-F3 Shift-F4 Shift-F5 Shift-F6 Shift-F7 Ctrl-F1 Ctrl-F2
              Ctrl-F3 Ctrl-F4"
if available mlterm; then
    run mlterm-table "$mlterm_takes" mlterm -g 80x25 -e -- $(presses_but "$mlterm_takes")
    mkdir -p "$HOME/.mlterm"
    printf 'UNUSED=%s\n' HSPLIT_SCREEN VSPLIT_SCREEN NEXT_SCREEN PREV_SCREEN CLOSE_SCREEN \
        HEXPAND_SCREEN VEXPAND_SCREEN OPEN_SCREEN OPEN_PTY NEXT_PTY PREV_PTY >"$HOME/.mlterm/key"
    gone mlterm || run mlterm-mended-table "" mlterm -g 80x25 -e -- "${table_presses[@]}"
    rm -r "$HOME/.mlterm"
    # Its keypad point sends nothing with NumLock off.
    gone mlterm || run mlterm-second-bindings-keypad \
        "$(all_but "$seconds_seen ${keypad_seen/Delete /}")" \
        mlterm -g 80x25 -e -- "${second_presses[@]}" "${keypad[@]}"
fi

# xfce4-terminal takes F1, F10, F11, Shift-F10 and the Alt menu mnemonics.
xfce_takes="F1 F10 F11 Shift-F10 Alt-E Alt-T Alt-F Alt-H Alt-A"
xfce=(xfce4-terminal --disable-server --geometry=80x25 -x)
if available xfce4-terminal; then
    run xfce4-terminal-table "$xfce_takes" "${xfce[@]}" -- $(presses_but "$xfce_takes")
    gone xfce4-terminal || run xfce4-terminal-second-bindings-keypad \
        "$(all_but "F1 Shift-F1 F10 Alt-F1 Alt-F2 Alt-F3 Alt-F4 Ctrl-PgUp Ctrl-PgDn $keypad_seen")" \
        "${xfce[@]}" -- shift+F12 shift+F11 ctrl+F10 ctrl+F11 ctrl+shift+F1 ctrl+shift+F2 ctrl+shift+F3 \
        ctrl+shift+F4 ctrl+Up ctrl+Down "${keypad[@]}"
fi

# lxterminal takes Alt-E, Alt-T, Alt-F, Alt-H (its menus), F10 and Ctrl-PgUp, Ctrl-PgDn.
lxterminal_takes="Alt-E Alt-T Alt-F Alt-H F10 Ctrl-PgUp Ctrl-PgDn"
if available lxterminal; then
    run lxterminal-table "$lxterminal_takes" lxterminal --geometry=80x25 -e -- \
        $(presses_but "$lxterminal_takes")
    # The README's settings give back its menu keys and F10.
    mkdir -p "$HOME/.config/lxterminal"
    printf '[general]\ndisablealt=true\ndisablef10=true\n' \
        >"$HOME/.config/lxterminal/lxterminal.conf"
    gone lxterminal || run lxterminal-mended-table "Ctrl-PgUp Ctrl-PgDn" lxterminal \
        --geometry=80x25 -e -- $(presses_but "Ctrl-PgUp Ctrl-PgDn")
    rm -r "$HOME/.config/lxterminal"
    gone lxterminal || run lxterminal-second-bindings-keypad \
        "$(all_but "$seconds_seen $keypad_seen")" lxterminal --geometry=80x25 -e -- \
        "${second_presses[@]}" "${keypad[@]}"
fi

# kitty takes Ctrl-Shift-F1 (its manual), Ctrl-Shift-F2 (its configuration) and Ctrl-Shift-F10
# (maximise): the second bindings of Alt-F1, Alt-F2 and Shift-F10. They are not pressed.
kitty=(kitty -o remember_window_size=no -o initial_window_width=80c
       -o initial_window_height=25c)
if available kitty; then
    run kitty-table "" "${kitty[@]}" -- "${table_presses[@]}"
    gone kitty || run kitty-second-bindings-keypad \
        "$(all_but "F1 Shift-F1 F10 Alt-F3 Alt-F4 Ctrl-PgUp Ctrl-PgDn $keypad_seen")" \
        "${kitty[@]}" -- shift+F12 shift+F11 ctrl+F10 ctrl+F11 ctrl+shift+F3 ctrl+shift+F4 ctrl+Up \
        ctrl+Down "${keypad[@]}"
fi

# alacritty sends keypad Enter as LF, which is Enter.
alacritty=(alacritty -o window.dimensions.columns=80 -o window.dimensions.lines=25 -e)
if available alacritty; then
    run alacritty-table "" "${alacritty[@]}" -- "${table_presses[@]}"
    gone alacritty || run alacritty-second-bindings-keypad \
        "$(all_but "$seconds_seen $keypad_seen")" "${alacritty[@]}" -- \
        "${second_presses[@]}" "${keypad[@]}"
fi

# Konsole takes Shift-F1 ("What's This?"), F11 (full screen) and Ctrl-Shift-F10 even with its
# menu bar hidden; those are not pressed, and Shift-F11, Shift-F1's second binding, comes.
konsole_takes="Shift-F1 F11"
konsole=(konsole --hide-menubar --hide-tabbar -p TerminalColumns=80 -p TerminalRows=25 -e)
if available konsole; then
    # Qt's run-time directory in the work directory too, not /tmp/runtime-USER.
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR="$work/runtime"
    run konsole-table "$konsole_takes" "${konsole[@]}" -- $(presses_but "$konsole_takes")
    gone konsole || run konsole-second-bindings-keypad \
        "$(all_but "F1 Shift-F1 F10 Alt-F1 Alt-F2 Alt-F3 Alt-F4 Ctrl-PgUp Ctrl-PgDn $keypad_seen")" \
        "${konsole[@]}" -- shift+F12 shift+F11 ctrl+F10 ctrl+F11 ctrl+shift+F1 ctrl+shift+F2 \
        ctrl+shift+F3 ctrl+shift+F4 ctrl+Up ctrl+Down "${keypad[@]}"
    unset XDG_RUNTIME_DIR
fi

# tmux and GNU screen inside a default xterm: xterm sends Alt with a letter as a Latin-1
# character (the multiplexer keeps the program's request for Escape to itself), and the
# multiplexer holds a lone Escape long enough to make Esc and the next letter one Alt key.
# The README's settings mend both: xterm's metaSendsEscape, tmux's escape-time and screen's
# maptimeout. The status line of tmux is switched off, as the README says, for 25 rows.
alt_keys="Alt-W Alt-E Alt-T Alt-I Alt-P Alt-S Alt-D Alt-F Alt-H Alt-K Alt-X Alt-B Alt-M Alt-A Alt-Z Alt-R Alt-1"
xterm_meta=(xterm -xrm 'XTerm*metaSendsEscape: true' -geometry 80x25 -e)
socket="kt$$"
printf 'set -g status off\n' >"$work/tmux-default.conf"
printf 'set -g status off\nset -s escape-time 10\n' >"$work/tmux-mended.conf"
{
    cat "$work/tmux-mended.conf"
    echo "set -as terminal-overrides ',rxvt-unicode*:smkx@:rmkx@'"
} >"$work/tmux-rxvt.conf"
: >"$work/screenrc-default"
printf 'maptimeout 10\n' >"$work/screenrc-mended"
esc_then_letters=(Escape w Escape e Escape t)
if available tmux; then
    # A server for each configuration: a server reads its file only when it starts.
    tmux_default=(tmux -L "$socket-default" -f "$work/tmux-default.conf" new-session)
    tmux_mended=(tmux -L "$socket-mended" -f "$work/tmux-mended.conf" new-session)
    tmux_rxvt=(tmux -L "$socket-rxvt" -f "$work/tmux-rxvt.conf" new-session)
    run tmux-in-xterm-table "$alt_keys" "${xterm[@]}" "${tmux_default[@]}" -- \
        "${table_presses[@]}"
    gone tmux || run tmux-in-xterm-escape-delay-keypad \
        "$(all_but "Alt-W Alt-E Alt-T $keypad_seen")" "${xterm[@]}" "${tmux_default[@]}" -- \
        "${esc_then_letters[@]}" "${keypad[@]}"
    gone tmux || run tmux-mended-table "" "${xterm_meta[@]}" "${tmux_mended[@]}" -- \
        "${table_presses[@]}"
    gone tmux || run tmux-mended-escape "$(all_but "")" "${xterm_meta[@]}" \
        "${tmux_mended[@]}" -- "${esc_then_letters[@]}"
    # Inside rxvt-unicode tmux needs the resources above and its keypad line of the README:
    # without them it reads Shift-F3 as Shift-F1 and makes the keypad type digits.
    gone tmux || run tmux-in-urxvt-mended-table "" "${urxvt_mended[@]}" "${tmux_rxvt[@]}" -- \
        "${table_presses[@]}"
    gone tmux || run tmux-in-urxvt-mended-keypad "$(all_but "$keypad_seen")" \
        "${urxvt_mended[@]}" "${tmux_rxvt[@]}" -- "${keypad[@]}"
    for server in default mended rxvt; do
        tmux -L "$socket-$server" kill-server >/dev/null 2>&1
    done
fi
if available screen; then
    run screen-in-xterm-table "$alt_keys" "${xterm[@]}" screen -c "$work/screenrc-default" -- \
        "${table_presses[@]}"
    gone screen || run screen-in-xterm-escape-delay "$(all_but "Alt-W Alt-E Alt-T")" \
        "${xterm[@]}" screen -c "$work/screenrc-default" -- "${esc_then_letters[@]}"
    gone screen || run screen-mended-table "" "${xterm_meta[@]}" screen -c \
        "$work/screenrc-mended" -- "${table_presses[@]}"
    gone screen || run screen-mended-escape "$(all_but "")" "${xterm_meta[@]}" screen -c \
        "$work/screenrc-mended" -- "${esc_then_letters[@]}"
fi

if ((failures > 0)); then
    echo "$failures failures"
    exit 1
fi
if [ "${#skipped[@]}" -gt 0 ]; then
    echo "skipped: ${skipped[*]}"
fi
echo "every key of the table arrived as its PC key in every terminal that started"
