#!/usr/bin/env bash
# End to end: the real program in a detached 80x25 tmux session scores contacts as they are
# logged. On 80 m a county contact, a foreign station, a duplicate (0 points, its call in
# light red, no multiplier), a special station and a call without a digit; the statistics
# column after each line, the warning staying in view; LISTA; after a restart the duplicate
# still has 0 points. On 2 m a contact scores its distance, the big square its bonus, and an
# exchange without a locator is not taken, with a message.
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
export LC_ALL=C.UTF-8

colours() { tmux -L "$socket" capture-pane -p -e -t main; }
keys() { tmux -L "$socket" send-keys -t main "$@"; }
text() { tmux -L "$socket" send-keys -t main -l "$1"; }

# Waits until screen row n (1-based) matches the extended regular expression.
wait_for_row() {
    local n="$1" pattern="$2"
    for _ in $(seq 1 100); do
        if screen 2>/dev/null | sed -n "${n}p" | grep -Eq -- "$pattern"; then
            return 0
        fi
        sleep 0.1
    done
    fail "row $n never matched: $pattern"
}

# The statistics column: rows 2 to 23, from column 62 (character-wise; the frame to its left
# is of multi-byte characters).
statistics() {
    screen | sed -n '2,23p' | while IFS= read -r line; do printf '%s\n' "${line:61}"; done
}

# Waits until the statistics column shows each of the given lines.
expect_statistics() {
    local what="$1"
    shift
    for _ in $(seq 1 50); do
        local panel missing=""
        panel="$(statistics)"
        for line in "$@"; do
            grep -qF -- "$line" <<<"$panel" || missing="$line"
        done
        [[ -z "$missing" ]] && return 0
        sleep 0.1
    done
    fail "$what: the statistics do not show '$missing'"
}

# The multiplier file: four counties (the last with a name of the full 19 characters) and
# one special station of 3 points.
printf '%s\r\n' "# test counties" "[MNOZNIKI]" "GD Gdansk" "GA Gdynia" "KR Krakow" \
    "FG Gorzow Wielkopolski" "[ZNAKISPEC]" "SN0ABC        3" >"$work/POWIATY.DAT"

# A parameter file of 20 lines: station, report sent, operator, two addresses, category,
# keying register, locator, ten messages, working time, database option.
write_params() {
    local name="$1" category="$2"
    printf '%s\r\n' SP1XYZ GD OPERATOR HOME FIELD "$category" 890 JO90AA \
        "CQ TEST" "" "TU" "" "" "" "" "" "SRI QSO B4" "" 0 FALSE >"$work/$name.PAR"
}

start() {
    local name="$1"
    rm -f "$work/exit-code"
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
        "'$binary' --tone none $no_machine_ports $name; echo \$? > '$work/exit-code'"
    # The help pages first, then the time and date are confirmed as they stand.
    leave_help
    wait_for "P L I K   :   $name"
    wait_for " CZAS OK? "
    keys Escape
    for _ in $(seq 1 50); do
        screen | grep -qF " CZAS OK? " || return 0
        sleep 0.1
    done
    fail "the time dialog did not close"
}

quit() {
    keys M-x
    wait_for "Jestes pewien ? (T/N)"
    keys T
    local code
    code="$(wait_for_exit)"
    [[ "$code" == 0 ]] || fail "the program ended with exit code $code"
    tmux -L "$socket" kill-session -t main >/dev/null 2>&1 || true
}

# Logs one contact: call, both reports as offered, the exchange.
contact() {
    text "$1"
    keys Enter
    sleep 0.2
    keys Enter Enter
    text "$2"
    keys Enter
}

hhmm='[0-2][0-9][0-5][0-9]'

# --- 80 m ---------------------------------------------------------------------------------
write_params HFTEST "KF POZOST"
start HFTEST

contact SP2ABC GD
wait_for_row 9 "^║      1 $hhmm SP2ABC +80  59  59  GD +S    1  ║"
expect_statistics "a county" "RAZEM    1     1" "MNOZNIKI      1" "WYNIK         1"

contact DL1ABC 7
wait_for_row 10 "^║      2 $hhmm DL1ABC +80  59  59  007 +S    1  ║"
expect_statistics "a foreign station" "SSB     2     2" "RAZEM    2     2" "WYNIK         2"

contact SP2ABC/P GA
wait_for_row 11 "^║      3 $hhmm SP2ABC/P +80  59  59  GA +S    0  ║"
colours | sed -n 11p | grep -q $'\e\\[91mSP2ABC/P' || fail "the duplicate call is not light red"
# The duplicate list shows the earlier contact in its mode row.
wait_for_row 22 "^SSB     1 $hhmm SP2ABC 80  59  59  GD SSB  1"
expect_statistics "a duplicate" "RAZEM    3     2" "MNOZNIKI      1" "WYNIK         2"

contact SN0ABC GA
wait_for_row 12 "^║      4 $hhmm SN0ABC +80  59  59  GA +S    3  ║"
expect_statistics "a special station" "RAZEM    4     5" "MNOZNIKI      2" "WYNIK        10"

text SPABC
keys Enter
wait_for " znak powinien zawierac cyfre.."
# It stays in view after the duplicate window of the call, while the line is completed.
sleep 0.7
screen | sed -n 24p | grep -qF " znak powinien zawierac cyfre.." ||
    fail "the no-digit warning did not stay after Enter: $(screen | sed -n 24p)"
keys Enter Enter
text KR
keys Enter
wait_for_row 13 "^║      5 $hhmm SPABC +80  59  59  KR +S    1  ║"
expect_statistics "a call without a digit" "RAZEM    5     6" "MNOZNIKI      3" "WYNIK        18"

# LISTA: the first county on the dialog's first row, a long entry cut to the window, and
# no blank row after it.
text LISTA
keys Enter
wait_for "═ MNOZNIKI ═"
wait_for_row 3 "║  GD - Gdansk +║"
wait_for_row 6 "║  FG - Gorzow Wielkopo ║"
wait_for_row 7 "║   - +║"
keys Escape
wait_until_gone "═ MNOZNIKI ═"
quit
[[ "$(stat -c %s "$work/HFTEST.LOG")" == 290 ]] || fail "the 80 m log is not five records long"

# The same contest again: the duplicate keeps its 0 points, the figures are the same.
start HFTEST
wait_for "SPABC"
wait_for_row 11 "^║      3 $hhmm SP2ABC/P +80  59  59  GA +S    0  ║"
wait_for_row 12 "^║      4 $hhmm SN0ABC +80  59  59  GA +S    3  ║"
expect_statistics "after the restart" "RAZEM    5     6" "MNOZNIKI      3" "WYNIK        18"
quit

# --- 2 m ----------------------------------------------------------------------------------
write_params VHFTEST "UKF"
start VHFTEST
expect_statistics "a new 2 m contest" "JO90AA" "BONUS(0)"

contact SP2ABC 1KO02MJ
wait_for_row 9 "^║      1 $hhmm SP2ABC +2   59  59  001KO02MJ  S  337  ║"
expect_statistics "a 2 m contact" "RAZEM    1   337" "ODX(km)     337" "BONUS(1)    500" \
    "WYNIK       837"

# An exchange whose characters 4 to 9 are no locator is not taken: it stays as typed, and
# the message line says why.
contact SP3XYZ 12JO90
wait_for "Ostatnie 6 znakow to nie lokator"
wait_for_row 10 "^║      2 +SP3XYZ +2   59  59  12JO90 "
sleep 0.5
screen | sed -n 11p | grep -q "      3" && fail "the line without a locator was finished"
[[ "$(stat -c %s "$work/VHFTEST.LOG")" == 58 ]] || fail "the refused line reached the log"
expect_statistics "after the refused exchange" "RAZEM    1   337"
# The cursor stands behind the text kept: what is typed completes it.
tmux -L "$socket" send-keys -t main -l AB
keys Enter
wait_for_row 10 "^║      2 $hhmm SP3XYZ +2   59  59  012JO90AB  S "
quit

echo "PASS: points, duplicates, multipliers and the statistics of 80 m and 2 m contacts"
