#!/usr/bin/env bash
# The decoder of the keying records (keying_record.sh) on records of every start phase: the
# keyer's elements lie on whole timer ticks and one tick in eleven goes to the clock, so an
# element lasts a tick more where the clock tick falls inside it. Each row is a record made
# for one phase of the clock's tick at one speed, and the record of a real run kept in
# recordings/ with the same record lengthened so that no dot is shorter than 10 ticks (the
# shape of the runs that once decoded as "SP1ABC5N KZ").
#   $1  the talmir binary (not used)
#   $2  the project root
set -euo pipefail
# The records' times have a decimal point whatever the caller's locale is.
export LC_ALL=C
root="$(readlink -f "$2")"
source "$root/tests/e2e/keying_record.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# record TEXT PHASE DOT DASH GAP LETTER WORD: the DTR changes of COM1 keying TEXT, lengths
# in the keyer's own ticks; a timer tick of 5957/1193182 s, and every 11th timer tick from
# PHASE on is the clock's, which the keyer does not count.
record() {
    awk -v text="$1" -v phase="$2" -v dot="$3" -v dash="$4" -v gap="$5" -v letter="$6" \
        -v word="$7" '
        BEGIN {
            split("A .- B -... C -.-. K -.- N -. P .--. S ... Z --.. 1 .---- 5 .....", t, " ")
            for (i = 1; i in t; i += 2) code[t[i]] = t[i + 1]
            period = 5957 / 1193182
            tick = 20
            print "# 2027-01-01 00:00:00 UTC: talmir started, recording COM1"
            for (c = 1; c <= length(text); c++) {
                ch = substr(text, c, 1)
                if (ch == " ") { pass(word - letter); continue }
                for (e = 1; e <= length(code[ch]); e++) {
                    printf "%.6f COM1 DTR 1\n", tick * period
                    pass(substr(code[ch], e, 1) == "." ? dot : dash)
                    printf "%.6f COM1 DTR 0\n", tick * period
                    pass(e < length(code[ch]) ? gap : letter)
                }
            }
        }
        # Passes so many of the keyer ticks, the clock ticks between them counted in.
        function pass(ticks) {
            while (ticks > 0) {
                tick++
                if (tick % 11 != phase) ticks--
            }
        }'
}

check() {
    local name="$1" file="$2" got
    got="$(decode_keying "$file" COM1)"
    if [[ "$got" != "SP1ABC 5N KZ" ]]; then
        echo "FAIL: $name decoded as '$got'"
        failures=$((failures + 1))
    fi
}

# Speeds: the one the tests key at (a dot of 9 keyer ticks, a word gap of about 5 dots), a
# fast one, and one with the standard spacing of 1, 3 and 7 dots.
for speed in "9 28 8 31 44" "4 12 4 12 20" "6 18 6 18 42"; do
    for phase in $(seq 0 10); do
        record "SP1ABC 5N KZ" "$phase" $speed >"$work/record.txt"
        check "the phase $phase at the lengths $speed" "$work/record.txt"
    done
done

kept="$root/tests/e2e/recordings/insert_call_report.txt"
check "the kept record" "$kept"
# Every key-down of 9 ticks (under 47 ms) made one of 10, and the rest moved by that tick.
awk '
    /^#/ { print; next }
    { $1 += shift }
    $4 == 1 { down = $1 }
    $4 == 0 && $1 - down < 0.047 { shift += 5957 / 1193182; $1 += 5957 / 1193182 }
    { printf "%.6f %s %s %s\n", $1, $2, $3, $4 }' "$kept" >"$work/long-dots.txt"
if awk '$4 == 1 { down = $1 } $4 == 0 && $1 - down < 0.047 { found = 1 } END { exit !found }' \
    "$work/long-dots.txt"; then
    echo "FAIL: the lengthened record still has a dot of 9 ticks"
    failures=$((failures + 1))
fi
check "the kept record without a dot of 9 ticks" "$work/long-dots.txt"

((failures == 0)) || exit 1
echo "PASS: the keying records of every start phase and speed decode as keyed"
