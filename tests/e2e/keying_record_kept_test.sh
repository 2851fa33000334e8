#!/usr/bin/env bash
# End to end: a recording port's file (--com1 record:FILE) is appended to. What it held
# before stays; each run of the program begins with one start line that gives the time and
# the port, followed by that run's line changes.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/contest_files.sh"

write_contest "$work"
record="$work/keys.txt"
printf 'kept from before\n' >"$record"

# run [F1]: one start of the program on the contest, keying F1 when asked, then the quit.
run() {
    rm -f "$work/exit-code"
    tmux -L "$socket" kill-session -t main >/dev/null 2>&1 || true
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
        "'$binary' --tone none --com1 'record:$record' TEST; echo \$? > '$work/exit-code'"
    leave_help
    wait_for " CZAS OK? "
    send_keys Escape
    wait_until_gone " CZAS OK? "
    if [[ "${1:-}" == F1 ]]; then
        send_keys F1
        for _ in $(seq 1 100); do
            grep -q ' COM1 DTR 1$' "$record" && break
            sleep 0.1
        done
        grep -q ' COM1 DTR 1$' "$record" || fail "F1 keyed nothing"
    fi
    quit_program
}

before="$(date -u +%s)"
run F1
run
after="$(date -u +%s)"

[[ "$(head -1 "$record")" == "kept from before" ]] || fail "the earlier content is gone: $(head -3 "$record")"
starts="$(grep -n '^#' "$record")"
[[ "$(wc -l <<<"$starts")" == 2 ]] || fail "not one start line a run: $starts"
while IFS= read -r line; do
    text="${line#*:}"
    [[ "$text" =~ ^#\ ([0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}:[0-9]{2}:[0-9]{2})\ UTC:\ talmir\ started,\ recording\ COM1$ ]] ||
        fail "the start line reads: $text"
    stamped="$(date -u -d "${BASH_REMATCH[1]}" +%s)"
    ((stamped >= before && stamped <= after)) || fail "the start line's time is not the run's: $text"
done <<<"$starts"
# The first run's keying lies between the two start lines, and each run ends with the key up.
first="$(sed -n "$(sed -n 1p <<<"$starts" | cut -d: -f1),$(sed -n 2p <<<"$starts" | cut -d: -f1)p" "$record")"
grep -q ' COM1 DTR 1$' <<<"$first" || fail "the first run's keying is not before the second start line"
[[ "$(grep ' COM1 DTR ' <<<"$first" | tail -1)" == *" COM1 DTR 0" ]] || fail "the first run did not end with the key up"
[[ "$(last_level "$record" DTR)" == 0 ]] || fail "the last run did not end with the key up"

echo "PASS: the keying record keeps what it held and each run begins with its start line"
