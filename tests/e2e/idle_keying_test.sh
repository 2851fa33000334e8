#!/usr/bin/env bash
# End to end: the real program keys F1 after a long idle on the same grid of ticks as
# before it. Keying to a recording port, it sends the F1 message, idles for a second and a
# half (the tick thread sleeps through it), and sends it again; every key change of both messages
# lies on one grid of 5957 / 1193182 s, so the sleep neither lost nor added a tick nor moved
# the schedule. The margins are generous (a fifth of a tick for the middle of the changes,
# half a tick for the first one after the idle), for a busy machine.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"

record="$work/keying.txt"
start_keying_contest "$record"

dtr_changes() { grep -c ' COM1 DTR ' "$record" 2>/dev/null || true; }

# Waits until the recording holds the key changes of a whole message: then no more come
# for a second (the longest gap of the message is a fifth of that).
wait_for_message_end() {
    local wanted="$1" last=-1 still=0
    for _ in $(seq 1 150); do
        local now
        now="$(dtr_changes)"
        if [[ "$now" == "$last" ]]; then
            still=$((still + 1))
        else
            still=0
        fi
        if [[ "$now" -ge "$wanted" && "$still" -ge 5 ]]; then
            return 0
        fi
        last="$now"
        sleep 0.2
    done
    fail "the message was not keyed: $(dtr_changes) key changes"
}

sleep 1.5
before="$(dtr_changes)"
tmux -L "$socket" send-keys -t main F1
wait_for_message_end $((before + 4))
first="$(dtr_changes)"
sleep 1.5
tmux -L "$socket" send-keys -t main F1
wait_for_message_end $((first + 4))
second="$(dtr_changes)"
[[ $((second - first)) == $((first - before)) ]] ||
    fail "the messages differ: $((first - before)) and $((second - first)) key changes"

tmux -L "$socket" send-keys -t main M-x
wait_for "Jestes pewien ? (T/N)"
tmux -L "$socket" send-keys -t main T
code="$(wait_for_exit)"
[[ "$code" == 0 ]] || fail "the program ended with exit code $code"

# Each change's place on the grid counted from the first key-down: its distance in ticks
# from the nearest whole tick (late ticks only ever come after their deadline, so the
# distances gather near 0).
distances="$(grep ' COM1 DTR ' "$record" | tail -n $((second - before)) |
    awk -v period=4992.5324 '
    NR == 1 { start = $1 * 1e6 }
    { x = ($1 * 1e6 - start) / period; r = x - int(x + 0.5); print (r < 0 ? -r : r) }')"
middle="$(sort -g <<<"$distances" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')"
after="$(sed -n "$((first - before + 1))p" <<<"$distances")"
echo "changes $((second - before)), median off the grid $middle ticks, first after the idle $after ticks"
awk -v m="$middle" -v a="$after" 'BEGIN { exit !(m <= 0.2 && a <= 0.5) }' ||
    fail "the key changes do not lie on one grid of ticks"
echo "PASS"
