#!/usr/bin/env bash
# End to end: Enter that sends, switched on with the command ENTER (the panel's top right says
# "ENT:" over "WL."), read back from the keying record of COM1: Enter in the empty call field keys F1,
# Enter on a call keys F10 and moves to the exchange, Enter on the exchange stores the
# contact and keys F3. Switched off again, Enter keys nothing.
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/keying_record.sh"
source "$root/tests/e2e/contest_start.sh"
export LC_ALL=C.UTF-8

record="$work/keying.txt"
cp "$root/data/POWIATY.DAT" "$work/POWIATY.DAT"
# F1 "CQ", F3 "TU", F10 the call and "5"; keyed through COM1 (register 1020).
printf '%s\r\n' SP9XYZ KZ OPERATOR HOME FIELD KSO 1020 KN09XX CQ "" TU "" "" "" "" "" "" \
    "%1 5" 0 FALSE >"$work/TEST.PAR"

# The letters keyed on COM1; the spaces between messages depend on how soon each key came.
keyed() { decode_keying "$record" COM1 | tr -d ' '; }

# Waits until the record decodes to the letters.
expect_keyed() {
    for _ in $(seq 1 300); do
        [[ "$(keyed)" == "$1" ]] && return 0
        sleep 0.1
    done
    fail "COM1 keyed '$(keyed)', not '$1'"
}

start_program --com1 "record:$record"
wait_for_on_row 2 "║WYL."
send_keys -l ENTER
send_keys Enter
wait_for_on_row 2 "║WL.  "

send_keys Enter
expect_keyed "CQ"
send_keys -l K1A
send_keys Enter
expect_keyed "CQK1A5"
# The cursor went to the exchange: what is typed now is the exchange.
send_keys -l 15
send_keys Enter
expect_keyed "CQK1A5TU"
wait_for "   1 "
[[ "$(log_text 1 21)" == K1A && "$(log_text 1 44)" == 015 ]] ||
    fail "the contact stored is '$(log_text 1 21)' '$(log_text 1 44)'"

send_keys -l ENTER
send_keys Enter
wait_for_on_row 2 "║WYL."
# Off again: Enter keys nothing, so F3 pressed behind it is all that follows.
send_keys Enter F3
expect_keyed "CQK1A5TUTU"
send_keys -l SP1ABC
send_keys Enter F3
expect_keyed "CQK1A5TUTUTU"
quit_program
