#!/usr/bin/env bash
# End to end: the real program in a detached 80x25 tmux session logs three contacts, quits
# with Alt-X and T, starts again on the same contest and shows the three lines on its last
# page. Every finished line is on disk before the program ends.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"

# The sample county file: CR LF lines, a comment, the two sections, county lines of a
# two-character code, one blank and a name of at most 19 characters, special stations of a
# call padded to 14 columns and one digit.
county="$root/data/POWIATY.DAT"
[[ -f "$county" ]] || fail "data/POWIATY.DAT is missing"
if LC_ALL=C grep -q -v $'\r$' "$county"; then
    fail "a line of POWIATY.DAT does not end with CR LF"
fi
LC_ALL=C awk '
    { sub(/\r$/, "") }
    NR == 1 { if ($0 !~ /^#/) bad = "the first line is no comment"; next }
    /^\[MNOZNIKI\]$/ { section = "counties"; counties++; next }
    /^\[ZNAKISPEC\]$/ { section = "specials"; next }
    section == "counties" {
        if ($0 !~ /^[A-Z][A-Z] [^ ]/ || length($0) > 22) bad = "county line " NR
        n++
    }
    section == "specials" {
        if (length($0) != 15 || substr($0, 15) !~ /^[0-9]$/ || substr($0, 1, 14) !~ /^[A-Z0-9\/]+ *$/)
            bad = "special line " NR
        s++
    }
    END {
        if (bad == "" && (n < 24 || s < 2)) bad = "too few counties or special stations"
        if (bad != "") { print bad; exit 1 }
    }' "$county" || fail "POWIATY.DAT is not in the multiplier file format"
cp "$county" "$work/POWIATY.DAT"

start() {
    rm -f "$work/exit-code"
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
        "'$binary' $no_machine_ports TEST; echo \$? > '$work/exit-code'"
    # A new contest is set up first: the station data, the first category, a locator.
    if [[ ! -f "$work/TEST.PAR" ]]; then
        fill_setup_form SP9TAL KZ "" "" "" 1 JO90AB
    fi
    leave_help
    wait_for "P L I K   :   TEST"
    # The time and date are confirmed as they stand.
    wait_for " CZAS OK? "
    tmux -L "$socket" send-keys -t main Escape
    wait_until_gone " CZAS OK? "
}

log_size() { stat -c %s "$work/TEST.LOG" 2>/dev/null || echo 0; }

quit() {
    tmux -L "$socket" send-keys -t main M-x
    wait_for "Jestes pewien ? (T/N)"
    tmux -L "$socket" send-keys -t main T
    local code
    code="$(wait_for_exit)"
    [[ "$code" == 0 ]] || fail "the program ended with exit code $code"
}

# --- a new contest: three contacts --------------------------------------------------------
start
[[ -f "$work/TEST.PAR" ]] || fail "the new contest has no parameter file"
calls=(SP1ABC SP2XYZ SQ9KLM)
exchanges=(GD KR WA)
for i in 0 1 2; do
    tmux -L "$socket" send-keys -t main -l "${calls[$i]}"
    tmux -L "$socket" send-keys -t main Enter Enter Enter
    tmux -L "$socket" send-keys -t main -l "${exchanges[$i]}"
    tmux -L "$socket" send-keys -t main Enter
    wait_for "$((i + 2))                     80  59  59"
    # The finished line is in the file before anything else happens.
    [[ "$(log_size)" == $(((i + 1) * 58)) ]] || fail "after contact $((i + 1)) the log is $(log_size) bytes"
done
quit
[[ "$(log_size)" == 174 ]] || fail "after the quit the log is $(log_size) bytes, not 174"

# The records: the call of contact 2 at its place, the serial of contact 3.
record2_call="$(dd if="$work/TEST.LOG" bs=1 skip=$((58 + 22)) count=6 2>/dev/null)"
[[ "$record2_call" == SP2XYZ ]] || fail "record 2 holds the call '$record2_call'"
record3_serial="$(dd if="$work/TEST.LOG" bs=1 skip=$((116 + 1)) count=4 2>/dev/null)"
[[ "$record3_serial" == "   3" ]] || fail "record 3 holds the serial '$record3_serial'"

# --- the same contest again: the last page ------------------------------------------------
start
wait_for "SQ9KLM"
page="$(screen)"
row() { sed -n "$1p" <<<"$page"; }
for i in 0 1 2; do
    line="$(row $((9 + i)))"
    [[ "$line" == *"      $((i + 1)) "[0-2][0-9][0-5][0-9]" ${calls[$i]}"*"80  59  59  ${exchanges[$i]}"*"S    1"* ]] ||
        fail "row $((9 + i)) shows: $line"
done
[[ "$(row 12)" == *"      4                     80  59  59             S"* ]] ||
    fail "the new line 4 is not on row 4: $(row 12)"
quit
[[ "$(log_size)" == 174 ]] || fail "after the second quit the log is $(log_size) bytes"

# --- a termination signal saves as a regular end does -------------------------------------
# Alt-F2 makes the saved line 3 a CW line, stored as it is made; a call typed over the line
# and not finished is no contact: SIGTERM writes the whole log with the call as stored.
start
wait_for "SQ9KLM"
tmux -L "$socket" send-keys -t main Up
tmux -L "$socket" send-keys -t main M-F2
wait_for "SQ9KLM         80  599 599"
[[ "$(dd if="$work/TEST.LOG" bs=1 skip=$((116 + 55)) count=1 2>/dev/null)" == C ]] ||
    fail "the mode change did not reach the file when it was made"
tmux -L "$socket" send-keys -t main -l DL5XYZ
wait_for "DL5XYZ         80  599 599"
shell_pid="$(tmux -L "$socket" display-message -p -t main '#{pane_pid}')"
program_pid="$(pgrep -P "$shell_pid" | head -n 1)"
[[ -n "$program_pid" ]] || fail "the program's process is not found"
kill -TERM "$program_pid"
code="$(wait_for_exit)"
[[ "$code" == 143 ]] || fail "SIGTERM ended the program with exit code $code"
[[ "$(log_size)" == 174 ]] || fail "after SIGTERM the log is $(log_size) bytes"
mode3="$(dd if="$work/TEST.LOG" bs=1 skip=$((116 + 55)) count=1 2>/dev/null)"
reports3="$(dd if="$work/TEST.LOG" bs=1 skip=$((116 + 37)) count=3 2>/dev/null)"
[[ "$mode3" == C && "$reports3" == 599 ]] ||
    fail "after SIGTERM record 3 has mode '$mode3' and report '$reports3'"
call3="$(dd if="$work/TEST.LOG" bs=1 skip=$((116 + 22)) count=6 2>/dev/null)"
[[ "$call3" == SQ9KLM ]] || fail "after SIGTERM record 3 has the unfinished call '$call3'"
[[ "$(sed -n 6p "$work/TEST.PAR")" == $'KF NADMOR\r' ]] || fail "the parameter file was not kept"

echo "PASS: three contacts logged, kept, shown again and saved on SIGTERM"
