#!/usr/bin/env bash
# End to end: the real program with the database option on and a directory in the place of
# TL_HF.DAT. Put there while the program runs, the contact is still stored, the message line
# names the file and the contest goes on; found there at the start, the start says so.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/contest_start.sh"

said="Zapis TL_HF.DAT: Is a directory; nauka WYL."
log_size() { stat -c %s "$work/TEST.LOG" 2>/dev/null || echo 0; }

write_param_file "KF NADMOR" TRUE
printf 'SP1ABC        GD\r\n' >"$work/TL_HF.DAT"
start_program
wait_for "BAZA DANYCH    1"

# The file turns into a directory under the running program.
rm "$work/TL_HF.DAT"
mkdir "$work/TL_HF.DAT"
log_contact SP2XYZ KR
wait_for "2                     80  59  59"
wait_for "$said"
[[ "$(log_size)" == 58 ]] || fail "the log is $(log_size) bytes after the first contact"
[[ "$(log_text 1 21)" == SP2XYZ ]] || fail "record 1 holds the call '$(log_text 1 21)'"

# The contest goes on: the next contact is stored as well.
log_contact SP3QQQ GD
wait_for "3                     80  59  59"
[[ "$(log_size)" == 116 ]] || fail "the log is $(log_size) bytes after the second contact"
quit_program
[[ -d "$work/TL_HF.DAT" ]] || fail "the directory in the database file's place is gone"

# The next start finds the directory and says so on the message line, and goes on.
start_program
wait_for "$said"
log_contact SP4ZZZ KR
wait_for "4                     80  59  59"
quit_program
[[ "$(log_text 3 21)" == SP4ZZZ ]] || fail "record 3 holds the call '$(log_text 3 21)'"

echo "PASS: a database file that cannot be written costs no contact and is said on screen"
