#!/usr/bin/env bash
# End to end: a 2 m check log ("DO KONTR.UKF") reopened by the real program measures its
# contacts from the own locator: JO90AA to JO91AA is one degree due north, 111 km. The
# log page, the statistics and the log written at the end all hold that distance, and an
# empty check log opens on its own band.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/contest_start.sh"

write_param_file "DO KONTR.UKF" FALSE JO90AA

# Opened without contacts: the new line is on 2 m.
start_program
wait_for "      1                     2   59  59"
quit_program

# One 2 m contact stored with 0 points, exchange 001JO91AA.
printf '\x04   1\x06211226\x041200\x032  \x06SP1ABC\0\0\0\0\0\0\0\0\x0359 \x0359 \x09001JO91AA\x01S\0\0' \
    >"$work/TEST.LOG"
[[ "$(stat -c %s "$work/TEST.LOG")" == 58 ]] || fail "the test's record is not 58 bytes"
start_program
wait_for "      1 1200 SP1ABC         2   59  59  001JO91AA  S  111"
wait_for "ODX(km)     111"
wait_for "WYNIK       611"
quit_program
[[ "$(log_points 1)" == 111 ]] || fail "record 1 holds $(log_points 1) points"

echo "PASS: a reopened 2 m check log measures from its own locator and opens on 2 m"
