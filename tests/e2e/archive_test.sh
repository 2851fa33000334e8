#!/usr/bin/env bash
# End to end: the list of contests at a start without a name, in a directory of more
# contests than one page holds and of a directory named like one. The page waits with a
# prompt; Enter shows the next page, and a letter typed at the prompt is the first letter
# of the name, not lost. The directory is not listed.
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"

cp "$root/data/POWIATY.DAT" "$work/POWIATY.DAT"
for i in $(seq -w 1 60); do
    printf 'SP9TAL\r\n' >"$work/ZAW$i.PAR"
done
mkdir "$work/AAA.PAR"

tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
    "'$binary' --tone none --com1 none; echo \$? > '$work/exit-code'"
wait_for " ARCHIWUM ZAWODOW TALMIR "
wait_for "dalej: Enter, albo wpisz nazwe"
wait_for "ZAW01"
screen | grep -qF "AAA" && fail "a directory is listed as a contest"
send_keys Enter
wait_for "ZAW56"
wait_until_gone "ZAW01"
wait_until_gone "dalej: Enter, albo wpisz nazwe"
quit_by_signal() {
    send_keys C-c
    code="$(wait_for_exit)"
    [[ "$code" == 130 ]] || fail "Ctrl-C at the name prompt ended with $code"
}
quit_by_signal

# Again, and a letter at the page prompt: it begins the name.
rm -f "$work/exit-code"
tmux -L "$socket" kill-server >/dev/null 2>&1 || true
tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
    "'$binary' --tone none --com1 none; echo \$? > '$work/exit-code'"
wait_for "dalej: Enter, albo wpisz nazwe"
send_keys -l z
wait_for "Podaj nazwe pliku zawodow (max. 8 liter) : z"
wait_until_gone "dalej: Enter, albo wpisz nazwe"
screen | grep -qF "ZAW01" || fail "the page the name was begun on is not kept in view"
quit_by_signal
[[ ! -e "$work/Z.PAR" ]] || fail "a contest was made"

echo "PASS: the contest list pages with a prompt, keeps a letter typed there, lists files only"
