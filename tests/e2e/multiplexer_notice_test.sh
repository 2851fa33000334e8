#!/usr/bin/env bash
# End to end: inside tmux (TMUX set) the program says once at start, on the message line,
# what tmux and xterm need set for the keys; inside GNU screen (STY set) what screen needs;
# in a terminal of its own (no TMUX or STY, an xterm TERM) it says nothing of the kind.
#   $1  the talmir binary
#   $2  the project root
set -uo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"
source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/contest_files.sh"

write_contest "$work"
tmux_notice="tmux: escape-time 10; xterm: metaSendsEscape (README)"
screen_notice="screen: maptimeout 10; xterm: metaSendsEscape (README)"

# check NAME EXPECTED ENV-ARGUMENTS...: the program started under env with the arguments;
# past the help pages the message line (row 25) says EXPECTED, or no notice when it is "".
check() {
    local name="$1" expected="$2"
    shift 2
    rm -f "$work/exit-code"
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
        "env $* '$binary' --tone none --com1 none --com2 none --com3 none --com4 none \
         --lpt1 none --lpt2 none --lpt3 none TEST; echo \$? > '$work/exit-code'"
    leave_help
    wait_for " CZAS OK? "
    local row
    row="$(screen | sed -n 25p)"
    if [[ -n "$expected" ]]; then
        # Beside another start notice (real-time priority refused, for an ordinary user)
        # it stands in the window of the start's notices.
        [[ "$row" == *"$expected"* ]] || screen | grep -qF "$expected" ||
            fail "$name: the message line says '$row'"
    elif [[ "$row" == *"escape-time"* || "$row" == *"maptimeout"* ]]; then
        fail "$name: a multiplexer notice outside one: '$row'"
    fi
    send_keys Escape
    wait_until_gone " CZAS OK? "
    quit_program
    echo "$name: as expected"
}

# tmux sets TMUX in its panes; the others take it away.
check tmux "$tmux_notice" TERM=tmux-256color
check screen "$screen_notice" -u TMUX STY=4242.pts-0.host TERM=screen
check "a terminal of its own" "" -u TMUX -u STY TERM=xterm-256color
echo "the multiplexer notice appears inside tmux and screen only"
