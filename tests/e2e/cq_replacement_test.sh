#!/usr/bin/env bash
# End to end: F1 pressed again while the CQ is being sent, 0.05 s and 2 s into it, cuts no
# mark. The real program keys a recording port at 32 WPM; every mark of the recording is a
# whole dot (9 engine ticks, so 9 or 10 timer periods with the firmware's tick falling in
# between) or a whole dash (28 engine ticks: 30 or 31 periods), within 5 % of it; no space
# is shorter than the gap between two elements (8 engine ticks); and each recording decodes
# to what was left of the first CQ followed by the whole new one.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"

record="$work/keying.txt"
start_keying_contest "$record"

dtr_changes() { grep -c ' COM1 DTR ' "$record" 2>/dev/null || true; }

# Waits until no key change has come for a second (the longest space of the message is a
# fifth of that).
wait_for_quiet() {
    local last=-1 still=0
    for _ in $(seq 1 150); do
        local now
        now="$(dtr_changes)"
        if [[ "$now" == "$last" && "$now" -gt 0 ]]; then
            still=$((still + 1))
        else
            still=0
        fi
        [[ "$still" -ge 5 ]] && return 0
        last="$now"
        sleep 0.2
    done
    fail "the keying did not end: $(dtr_changes) key changes"
}

# Where the program may not use real-time scheduling (a user without the right to it), its
# ticks run at normal priority, and on a busy machine an edge may come up to a tick late: a
# mark may then be one tick longer or shorter than its whole dot or dash.
slack=1
chrt -f 1 true 2>/dev/null && slack=0

# Checks the key changes from number $1 on and prints the decoded text.
check_marks() {
    grep ' COM1 DTR ' "$record" | tail -n +"$1" | awk -v period=4.9925324 -v slack="$slack" '
    BEGIN {
        split("A .- B -... C -.-. D -.. E . F ..-. G --. H .... I .. J .--- K -.- L .-.. " \
              "M -- N -. O --- P .--. Q --.- R .-. S ... T - U ..- V ...- W .-- X -..- " \
              "Y -.-- Z --..", table, " ")
        for (i = 1; i < 52; i += 2) letter[table[i + 1]] = table[i]
        bad = 0
    }
    function flush() { if (pattern != "") { text = text ((pattern in letter) ? letter[pattern] : "*"); pattern = "" } }
    {
        t = $1 * 1000
        if (NR > 1) {
            periods = (t - last) / period
            if (level == 1) {
                n = int(periods + 0.5)
                if (n >= 9 - slack && n <= 10 + slack) pattern = pattern "."
                else if (n >= 30 - slack && n <= 31 + slack) pattern = pattern "-"
                else { printf "mark %d of %.1f ms is no whole dot or dash\n", NR, t - last; bad = 1 }
                if (!slack && (periods < n * 0.95 || periods > n * 1.05)) { printf "mark %d of %.1f ms\n", NR, t - last; bad = 1 }
            } else {
                if (periods < (8 - slack) * 0.95) { printf "space %d of %.1f ms\n", NR, t - last; bad = 1 }
                if (periods > 26) flush()      # a letter space (31 ticks) or more
                if (periods > 40) text = text " " # a word space (39 ticks) or more
            }
        }
        last = t; level = $4
    }
    END { flush(); print text; exit bad }'
}

for seconds in 0.05 2; do
    first=$(($(dtr_changes) + 1))
    send_keys F1
    sleep "$seconds"
    send_keys F1
    wait_for_quiet
    sent="$(check_marks "$first")" || fail "F1 after $seconds s cut a mark: $sent"
    echo "F1 again after $seconds s: \"$sent\""
    [[ "$sent" == *" CQ TEST" && "$sent" != *"*"* ]] ||
        fail "F1 after $seconds s: the air got \"$sent\""
done

quit_program
echo "PASS"
