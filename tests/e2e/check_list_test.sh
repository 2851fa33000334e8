#!/usr/bin/env bash
# End to end: the check list of the call being typed (SPR on) from the log and a small master
# call file named with --master: each call once, the worked ones marked '*', the calls one
# character away on the last row apart; Alt-P lists the same calls, a line each, the worked
# one with its last contact. A master file that is not there is said at the start
# and the list works from the log alone.
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/contest_start.sh"
export LC_ALL=C.UTF-8

write_param_file KSO FALSE
printf '%s\r\n' "# master calls" SP1ABC SP1ABD SP1AB SP1ABCD DL1ABC SP2ABC >"$work/MASTER.SCP"

start_program --master master.scp
log_contact SP1ABC GD
log_contact SP1ABC KR
send_keys -l SPR
send_keys Enter
wait_for "DB / SPR  :  WYL./ WL."
send_keys -l SP1ABC
wait_for_on_row 21 "  SP1ABC*"
wait_for_on_row 22 "  SP1ABCD"
wait_for_on_row 25 "1 ZNAK: SP1AB  SP1ABD  SP2ABC"
[[ "$(screen | grep -c 'SP1ABC\*')" == 1 ]] || fail "a call worked twice is listed more than once"
# Three characters back, SP1: every call that holds it, the log's first.
send_keys BSpace BSpace BSpace
wait_for_on_row 24 "  SP1ABD"
wait_for_on_row 22 "  SP1AB "
# Alt-P on SP1: the call worked twice once, with its second contact, then the master file's.
send_keys M-p
wait_for_on_row 21 "SP1ABC* 5"
lower_area() { screen | sed -n '21,25p' | cut -c1-61 | sed 's/ *$//'; }
[[ "$(lower_area | sed -n 1p)" == "    2  "* ]] || fail "Alt-P does not show the last contact: $(lower_area)"
[[ "$(lower_area | sed -n '2,4p')" == $' SP1AB\n SP1ABCD\n SP1ABD' ]] ||
    fail "Alt-P does not list the master file's calls: $(lower_area)"
[[ "$(lower_area | grep -c 'SP1ABC\*')" == 1 ]] || fail "Alt-P lists a call worked twice more than once"
quit_program

# No such file: said at the start; the list still has the log.
start_program --master none.scp
wait_for "BLAD none.scp: brak pliku; lista bez niego"
send_keys -l SP1AB
wait_for_on_row 21 "  SP1ABC*"
quit_program
