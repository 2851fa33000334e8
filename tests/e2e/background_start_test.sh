#!/usr/bin/env bash
# End to end: the program started in the background of an interactive shell (`talmir TEST &`)
# stops with a message and exit code 1 before it changes the terminal or writes a file, also
# where the terminal stops background writers (stty tostop); started in the foreground of the
# same shell it runs.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"

cp "$root/data/POWIATY.DAT" "$work/"
# An interactive shell with job control: a job started with '&' gets its own process group,
# which is not the terminal's foreground group.
tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
    "env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME='$work' HISTFILE=/dev/null PS1='ready> ' bash --norc --noprofile -i"
wait_for "ready>"

# background_case NAME [STTY]: the program with '&', its exit status and the terminal's modes
# before and after.
background_case() {
    local name="$1" mode="${2:-}"
    rm -f "$work/code" "$work/err"
    [[ -z "$mode" ]] || send_keys -l "stty $mode; "
    send_keys -l "stty -a > stty-before; '$binary' --tone none TEST 2>err & wait \$!; echo \$? > code; stty -a > stty-after"
    send_keys Enter
    for _ in $(seq 1 100); do
        [[ -s "$work/code" ]] && break
        sleep 0.1
    done
    [[ -s "$work/code" ]] || fail "$name: the program started in the background did not end"
    sleep 0.2 # stty-after
    [[ "$(cat "$work/code")" == 1 ]] || fail "$name: exit code $(cat "$work/code"), not 1"
    grep -q '^talmir: started in the background' "$work/err" || fail "$name: stderr: $(cat "$work/err")"
    cmp -s "$work/stty-before" "$work/stty-after" || fail "$name: the terminal modes were changed"
    [[ "$(cd "$work" && ls -A | grep -v -e '^stty-' -e '^err$' -e '^code$' | tr '\n' ' ')" == "POWIATY.DAT " ]] ||
        fail "$name: files were written: $(ls -A "$work")"
    screen | grep -qF "P O M O C" && fail "$name: the program took the screen"
    [[ -z "$mode" ]] || send_keys -l "stty -$mode; "
    return 0
}

background_case "plain"
background_case "tostop" tostop

# The same shell, the program in the foreground: it starts (the help pages) and quits.
send_keys -l "'$binary' --tone none --com1 none --com2 none --com3 none --com4 none --lpt1 none --lpt2 none --lpt3 none TEST; echo \$? > '$work/exit-code'"
send_keys Enter
fill_setup_form SP9TAL KZ JAN HOME FIELD 1 JO90AB
leave_help
wait_for " CZAS OK? "
send_keys Escape
wait_until_gone " CZAS OK? "
quit_program

echo "PASS: a start in the background stops with exit code 1 and leaves the terminal alone"
