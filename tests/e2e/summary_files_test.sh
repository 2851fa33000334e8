#!/usr/bin/env bash
# End to end: `talmir --summary` only reads the contest. A log the program would repair gives
# its page and no backup; under a file-size limit the page cannot be written, and the run says
# so naming the page, leaves no temporary file and keeps the page of an earlier run whole;
# every contest that cannot be read ends with exit code 13 and a reason on stderr; a full log
# whose dates lie years apart gives a page within the README's bound, and one misdated
# contact is listed on the page, not drawn.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
    echo "FAIL: $*"
    exit 1
}

# The README's bound of the page, in bytes.
page_bound=2000000

params() {
    printf 'SP9TAL\r\nKZ\r\nJAN\r\nHOME\r\nFIELD\r\nKF NADMOR\r\n%s\r\nJO90AB\r\n' "${1:-744}"
    printf 'MSG\r\n%.0s' 1 2 3 4 5 6 7 8 9 10
    printf '0\r\nFALSE\r\n'
}

# record N DDMMYY HHMM: the 58-byte record of contact N, SP1A and N's last two digits, on
# 80 m SSB with county GD.
record() {
    printf '\x04%4d\x06%s\x04%s\x0380 \x06SP1A%02d\0\0\0\0\0\0\0\0\x0359 \x0359 \x02GD\0\0\0\0\0\0\0\x01S\x01\0' \
        "$1" "$2" "$3" $(($1 % 100))
}

# contest DIR: the county file and TEST.PAR in a new folder DIR.
contest() {
    mkdir -p "$1"
    cp "$root/data/POWIATY.DAT" "$1/"
    params >"$1/TEST.PAR"
}

# summary DIR: `talmir --summary TEST` in DIR; its exit code, stderr in $work/err.
summary() {
    local code=0
    (cd "$1" && "$binary" --summary TEST) >/dev/null 2>"$work/err" || code=$?
    echo "$code"
}

files_of() { (cd "$1" && ls -A | tr '\n' ' '); }
sums_of() { (cd "$1" && sha256sum -- * .[!.]* 2>/dev/null || true); }

# --- a damaged log: repaired in memory only -----------------------------------------------
dir="$work/damaged"
contest "$dir"
{
    record 1 211226 1200
    head -c 58 /dev/zero
    record 2 211226 1204 | sed 's/80 /X0 /'
    record 3 211226 1208
    printf 'tail'
} >"$dir/TEST.LOG"
before="$(sums_of "$dir")"
code="$(summary "$dir")"
[[ "$code" == 0 ]] || fail "the summary of a damaged log ended with $code: $(cat "$work/err")"
[[ "$(files_of "$dir")" == "POWIATY.DAT TEST.HTML TEST.LOG TEST.PAR " ]] ||
    fail "the summary wrote: $(files_of "$dir")"
rm "$dir/TEST.HTML"
[[ "$(sums_of "$dir")" == "$before" ]] || fail "the summary changed the contest's files"

# --- a full log, one contact a week from 2000 on: the page stays within the bound ---------
dir="$work/weeks"
contest "$dir"
for ((i = 1; i <= 2000; i++)); do
    day=$((i * 7))
    record "$i" "$(printf '%02d%02d%02d' $((1 + day % 28)) $((1 + day / 28 % 12)) $((day / 336 % 100)))" 1200
done >"$dir/TEST.LOG"
code="$(summary "$dir")"
[[ "$code" == 0 ]] || fail "the summary of the full log ended with $code: $(cat "$work/err")"
size="$(stat -c %s "$dir/TEST.HTML")"
echo "page of 2000 contacts a week apart: $size bytes (bound $page_bound)"
((size <= page_bound)) || fail "the page has $size bytes"
grep -q 'POZA OKRESEM ZAWODOW' "$dir/TEST.HTML" || fail "the page lists no contact outside the period"

# --- the same contest under a file-size limit of 64 kB: the page cannot be written --------
printf 'the page of an earlier run\n' >"$dir/TEST.HTML"
set +e
(cd "$dir" && ulimit -f 64 && exec "$binary" --summary TEST) >/dev/null 2>"$work/err"
code=$?
set -e
[[ "$code" == 101 ]] || fail "under ulimit -f the summary ended with $code: $(cat "$work/err")"
grep -q '^talmir: TEST.HTML: cannot write: File too large$' "$work/err" ||
    fail "stderr does not name the page: $(cat "$work/err")"
[[ "$(files_of "$dir")" == "POWIATY.DAT TEST.HTML TEST.LOG TEST.PAR " ]] ||
    fail "a temporary file was left: $(files_of "$dir")"
[[ "$(cat "$dir/TEST.HTML")" == "the page of an earlier run" ]] || fail "the earlier page was changed"

# --- one contact of a one-day log dated 01.01.00 ------------------------------------------
dir="$work/misdated"
contest "$dir"
{
    for ((i = 1; i <= 30; i++)); do
        record "$i" 211226 "$(printf '%02d%02d' $((12 + i * 4 / 60)) $((i * 4 % 60)))"
    done
    record 31 010100 0000
} >"$dir/TEST.LOG"
code="$(summary "$dir")"
[[ "$code" == 0 ]] || fail "the summary of the misdated log ended with $code: $(cat "$work/err")"
size="$(stat -c %s "$dir/TEST.HTML")"
echo "page of 30 contacts and one dated 01.01.00: $size bytes"
# The contest's two hours and the list; a chart over 27 years would take megabytes.
((size < 100000)) || fail "the page of one misdated contact has $size bytes"
grep -q '<td>31</td><td class="l">SP1A31</td>.*2000-01-01 00:00' "$dir/TEST.HTML" ||
    fail "the misdated contact is not listed"

# --- every contest that cannot be read: 13, a reason, nothing written ---------------------
check_refused() { # DIR REASON
    local before code
    before="$(files_of "$1")"
    code="$(summary "$1")"
    [[ "$code" == 13 ]] || fail "$2: exit code $code: $(cat "$work/err")"
    grep -qF -- "$2" "$work/err" || fail "stderr does not say \"$2\": $(cat "$work/err")"
    [[ "$(files_of "$1")" == "$before" ]] || fail "$2: the summary wrote $(files_of "$1")"
}
dir="$work/nolog"
contest "$dir"
head -c 116 /dev/urandom | tr '\0-\377' 'A' >"$dir/TEST.LOG"
check_refused "$dir" "TEST.LOG is no log"
dir="$work/badnumber"
contest "$dir"
record 1 211226 1200 >"$dir/TEST.LOG"
params abc >"$dir/TEST.PAR"
check_refused "$dir" "Runtime error 106"
grep -qF "the contest TEST cannot be read" "$work/err" || fail "stderr: $(cat "$work/err")"
dir="$work/nocounties"
contest "$dir"
record 1 211226 1200 >"$dir/TEST.LOG"
printf '[ZNAKISPEC]\r\n' >"$dir/POWIATY.DAT"
check_refused "$dir" "POWIATY.DAT gives no county"

echo "PASS: the summary only reads, names a page it cannot write, and stays small"
