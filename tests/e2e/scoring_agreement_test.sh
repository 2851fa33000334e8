#!/usr/bin/env bash
# End to end: a random log (seeded, the same every run) of Polish and foreign stations,
# maritime mobile, portable and mobile calls, special stations, duplicates, both HF bands and
# two modes is typed into the real program. Every record's points and exchange, the
# multipliers and the score are the same at entry (each line stored as it is finished),
# after a reload (the log written at the end), and after an older line is finished again
# (the whole log scored again).
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/contest_start.sh"

write_param_file "KF NADMOR" FALSE
printf '%s\r\n' "[MNOZNIKI]" "GD Gdansk" "KR Krakow" "GA Gdynia" "[ZNAKISPEC]" \
    "SN0TEST       3" "TM0PL         4" "SP0MM/MM      5" "DR0XYZ/P      2" >"$work/POWIATY.DAT"

calls=(SP1AB SQ2CD SN3EF SO4GH 3Z5IJ SR6KL HF7MN DL1ABC OK2XYZ G3ABC SP9MM/MM DL2MM/MM
    SP1AB/P DL1ABC/P SQ2CD/M SN0TEST TM0PL SP0MM/MM DR0XYZ/P OK2XYZ/MM)
exchanges=(GD KR GA XX GDX GD/M KR/P G/D GD/12 7 15 123 1 1A)
contacts=30

# A linear congruential generator: the same numbers on every machine. pick N sets picked to
# one of 0 .. N - 1 (in this shell, so that the state moves on).
state=1
picked=0
pick() {
    state=$(((state * 1103515245 + 12345) % 2147483648))
    picked=$(((state >> 16) % $1))
}

# Row texts of the statistics column: "MNOZNIKI n" and "WYNIK n".
figures() { screen | grep -oE '(MNOZNIKI|WYNIK) +[0-9]+' | tr -s ' '; }
# Points and exchange of every record of TEST.LOG, one record a line.
records() {
    local j
    for ((j = 1; j <= contacts; j++)); do
        echo "$j $(log_points "$j") $(log_text "$j" 44)"
    done
}

start_program
for ((i = 1; i <= contacts; i++)); do
    pick 6
    [[ "$picked" != 0 ]] || send_keys M-F4
    pick 5
    if [[ "$picked" == 0 ]]; then send_keys M-F2; else send_keys M-F1; fi
    pick ${#calls[@]}
    call="${calls[$picked]}"
    pick ${#exchanges[@]}
    log_contact "$call" "${exchanges[$picked]}"
done
wait_for "RAZEM   $contacts "
entry_figures="$(figures)"
entry_records="$(records)"
quit_program

start_program
wait_for "RAZEM   $contacts "
reload_figures="$(figures)"
quit_program
reload_records="$(records)"

# Line 30 finished again unchanged; SKR on the new line then shows the keys were all read.
start_program
send_keys Up Enter Enter Enter Enter
send_keys -l SKR
send_keys Enter
wait_for "TON/SKR   :  500 Hz / WYL."
rescore_figures="$(figures)"
quit_program
rescore_records="$(records)"

[[ -n "$entry_figures" ]] || fail "the statistics column showed no figures"
[[ "$reload_figures" == "$entry_figures" ]] ||
    fail "at entry: $entry_figures; reloaded: $reload_figures"
[[ "$rescore_figures" == "$entry_figures" ]] ||
    fail "at entry: $entry_figures; scored again: $rescore_figures"
diff <(echo "$entry_records") <(echo "$reload_records") >&2 ||
    fail "the records reloaded differ from those at entry"
diff <(echo "$entry_records") <(echo "$rescore_records") >&2 ||
    fail "the records scored again differ from those at entry"

echo "PASS: $contacts generated contacts score the same at entry, reloaded and scored again"
