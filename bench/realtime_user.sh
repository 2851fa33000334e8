#!/usr/bin/env bash
# Real-time priority for a normal user, as the Debian package sets it up: a user of group
# audio, logged in through PAM (runuser, whose session applies pam_limits and so the
# package's /etc/security/limits.d/talmir.conf), asks for SCHED_FIFO the way the keyer's
# timer does. Prints table rows: the RLIMIT_RTPRIO the login gave, whether chrt got
# SCHED_FIFO at the keyer's priority, and the tick timing of the live timer (timer_bench,
# every core busy) as that user, with the priority the timer got.
#
#     bench/realtime_user.sh TIMER_BENCH
#
# As root the user and the limits file (where the package has not installed one) are made
# for the run and removed after it; as any other user the run is that user's own.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
timerBench="$(readlink -f "$1")"
limits=/etc/security/limits.d/talmir.conf
madeUser=""
madeLimits=""
cleanup() {
    [ -n "$madeUser" ] && userdel "$madeUser" 2>/dev/null || true
    [ -n "$madeLimits" ] && rm -f "$madeLimits"
}
trap cleanup EXIT

row() { printf '| %-44s | %s |\n' "$1" "$2"; }

as_user=()
if [ "$(id -u)" -eq 0 ]; then
    if ! command -v useradd >/dev/null || ! command -v runuser >/dev/null; then
        row "real-time priority of a user of group audio" "not measured: useradd or runuser missing"
        exit 0
    fi
    madeUser="talmirrt$$"
    useradd --no-create-home --no-user-group --groups audio --shell /bin/sh "$madeUser"
    if [ ! -f "$limits" ]; then
        madeLimits=/etc/security/limits.d/talmir-bench-$$.conf
        cp "$root/debian/limits.d/talmir.conf" "$madeLimits"
    fi
    as_user=(runuser -u "$madeUser" --)
    who="$madeUser (group audio, the package's limits file)"
else
    who="$(id -un) ($(id -Gn | tr ' ' ','))"
fi

rtprio="$("${as_user[@]}" sh -c 'ulimit -r' 2>&1)"
row "user" "$who"
row "RLIMIT_RTPRIO after the login" "$rtprio"
if "${as_user[@]}" chrt -f 50 true 2>/dev/null; then
    row "SCHED_FIFO at priority 50 (chrt)" "granted"
else
    why="refused"
    # A container without CAP_SYS_RESOURCE cannot raise the hard limit the login asks for.
    if [ "$(id -u)" -eq 0 ] && ! prlimit --pid $$ --rtprio=1:1 2>/dev/null; then
        why="refused: this system lets no login raise RLIMIT_RTPRIO (no CAP_SYS_RESOURCE, a container)"
    fi
    row "SCHED_FIFO at priority 50 (chrt)" "$why"
fi
timing="$("${as_user[@]}" "$timerBench" --benchmark_filter='BM_TickEdgeError/busy:-1/realtime:1/' 2>&1 |
    grep '^edge error' || true)"
row "live timer as that user, every core busy" "${timing:-timer_bench gave no figures}"
