#!/usr/bin/env bash
# End to end: in the real program, a stack of two windows (the CW buffer editor over its
# macro help) and a dialog (Alt-1) show their frames, titles and colours, and give back what
# they covered, under TERM=tmux-256color and TERM=xterm-256color.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"
command -v tmux >/dev/null 2>&1 || { echo "SKIPPED: tmux is not installed"; exit 77; }
source "$root/tests/e2e/tmux_support.sh"

work="$(mktemp -d)"
trap 'cleanup_tmux; rm -rf "$work"' EXIT
cp "$root/data/POWIATY.DAT" "$work/"

fail() {
    echo "FAIL ($term): $*"
    screen_of main || true
    exit 1
}

# wait_gone PATTERN: until the screen no longer shows it (5 s at most).
wait_gone() {
    local tries=100
    while ((tries-- > 0)); do
        screen_of main | grep -Eq -- "$1" || return 0
        sleep 0.05
    done
    return 1
}

# The screen without row 1, where the clock runs, one cell per line as character, background
# and foreground; a blank's foreground is left out, since it shows nothing and terminals
# with background-colour erase draw blanks without one.
steady_screen() {
    colours_of main | tail -n +2 | perl -CSD -ne '
        my ($fg, $bg) = ("d", "d");
        for my $part (split /(\e\[[0-9;]*m)/) {
            if ($part =~ /^\e\[([0-9;]*)m$/) {
                for my $code (split /;/, ($1 eq "" ? "0" : $1)) {
                    if ($code == 0) { ($fg, $bg) = ("d", "d") }
                    elsif ($code == 39 || ($code >= 30 && $code <= 37) || ($code >= 90 && $code <= 97)) { $fg = $code }
                    elsif ($code == 49 || ($code >= 40 && $code <= 47) || ($code >= 100 && $code <= 107)) { $bg = $code }
                    else { $fg .= "+$code" }
                }
                next;
            }
            for my $c (split //, $part) {
                next if $c eq "\n";
                print $c, " ", $bg, " ", ($c eq " " ? "-" : $fg), "\n";
            }
        }
        print "--\n";'
}

for term in tmux-256color xterm-256color; do
    rm -f "$work"/WIN.*
    # A contest set up before, so that the program starts without the set-up form.
    printf '%s\r\n' SP9TAL KZ "" "" "" "KF NADMOR" 744 JO90AB "" "" "" "" "" "" "" "" "" "" \
        0 FALSE >"$work/WIN.PAR"
    start_session main 80 25 "cd '$work' && TERM=$term '$binary' --tone none --lpt3 'record:$work/lpt3.txt' WIN"
    wait_for main ' P O M O C ' 5 || fail "the help pages did not show"
    tm send-keys -t main Escape
    wait_for main 'CZAS OK' 5 || fail "the time dialog did not show"
    tm send-keys -t main Enter Enter
    wait_for main 'Nr\+Loc/Pow' 5 || fail "no log frame"
    wait_gone 'CZAS OK' || fail "the time dialog stayed"
    sleep 0.3
    before="$(steady_screen)"

    # Shift-F1: the buffer editor's window over the macro help window.
    tm send-keys -t main S-F1
    wait_for main 'CW BUFFER F1' 5 || fail "Shift-F1 opened no buffer window"
    screen_of main | grep -q '┌───── POMOC MACRO ──────┐' ||
        fail "the covered help window has no single frame with its title"
    screen_of main | grep -q '╔═*═ CW BUFFER F1 ═*╗' || fail "the top window has no double frame"
    # Title colours: the top window's title light green (10), the covered window's title in
    # its frame colour light red (12), both on black.
    colours_of main | grep -q $'\e\\[92m CW BUFFER F1 ' || fail "the top title is not light green"
    colours_of main | grep -q $'\e\\[91m\e\\[40m┌─* POMOC MACRO' ||
        fail "the covered title is not in the light red frame colour"
    tm send-keys -t main Escape
    wait_gone 'POMOC MACRO|CW BUFFER' || fail "the windows did not close"
    sleep 0.2
    [[ "$(steady_screen)" == "$before" ]] || fail "the stacked windows did not give back the screen"

    # Alt-1: the jump dialog, title black on light grey.
    tm send-keys -t main M-1
    wait_for main 'JUMP TO' 5 || fail "Alt-1 opened no dialog"
    screen_of main | grep -q '╔═* JUMP TO ═*╗' || fail "the dialog has no double frame"
    colours_of main | grep -q $'\e\\[30m\e\\[47m JUMP TO ' || fail "the dialog title is not black on grey"
    screen_of main | grep -q 'QSO Nr :' || fail "the dialog text is missing"
    tm send-keys -t main x Enter
    wait_gone 'JUMP TO' || fail "the dialog did not close"
    sleep 0.2
    [[ "$(steady_screen)" == "$before" ]] || fail "the dialog did not give back the screen"

    tm send-keys -t main M-x
    wait_for main 'ZAKONCZ' 5 || fail "no quit dialog"
    tm send-keys -t main t
    [[ "$(wait_exit main 5)" == "0" ]] || fail "the program did not end with 0"
    tm kill-session -t main
done
echo "PASS"
