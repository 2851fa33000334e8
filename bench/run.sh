#!/usr/bin/env bash
# The benchmarks of the live program, as its user meets it: the release build in a
# pseudo-terminal of 80x25 (bench/pty_probe.cpp), its keying port a second pseudo-terminal
# whose modem lines the LD_PRELOAD shim of the tests answers and time-stamps
# (tests/preload/port_ioctl_shim.cpp). Never part of the tests. Prints one table:
#
#   - idle: CPU of one core and wake-ups a second (context switches of all threads) over
#     BENCH_IDLE_SECONDS (60) on the main screen with 1000 contacts, and terminal bytes a
#     second;
#   - start-up to the first screen (the time until the program's first output settles) with
#     0, 1000 and 2000 contacts, an 80-county POWIATY.DAT and a 3000-line TL_HF.DAT: the
#     fastest and the median of BENCH_RUNS (5) runs, and the peak resident set;
#   - terminal bytes per typed character (call field), per Backspace, per page change (PgUp,
#     PgDn) and per whole-page redraw (and per help page, once Alt-H opens them);
#   - keying: the edges of the message "CQ TEST SP9XYZ" at 20, 32 and 60 WPM (the panel
#     speed), idle and with every core busy (a CPU hog this script starts and stops), at
#     normal and at real-time priority; for the program each edge's lateness after the tick
#     of its grid (5957 / 1193182 s), for cwdaemon (when installed:
#     bench/install-bench-deps.sh) each edge's distance from its own ideal time at the same
#     speed (dot 1200/WPM ms, its word space 10 dots), counted from the message's first
#     key-down; and the ratio of the 99th percentiles.
#
#     bench/run.sh            (BENCH_IDLE_SECONDS, BENCH_RUNS, BENCH_HOG_CPUS to change)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"
idleSeconds="${BENCH_IDLE_SECONDS:-60}"
runs="${BENCH_RUNS:-5}"
hogCpus="${BENCH_HOG_CPUS:-$(nproc)}"
text="CQ TEST SP9XYZ"
periodNs="4992532.4" # 5957 / 1193182 s

cmake --preset release -S "$root" >/dev/null
cmake --build "$build" --target talmir talmir_pty_probe talmir_bench_data talmir_keying_error \
    talmir_port_shim >/dev/null

talmir="$build/src/talmir"
probe="$build/bench/talmir_pty_probe"
data="$build/bench/talmir_bench_data"
analyse="$build/bench/talmir_keying_error"
shim="$build/tests/libtalmir_port_shim.so"

work="$(mktemp -d)"
hogPids=()
stopHog() {
    for pid in "${hogPids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${hogPids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    hogPids=()
}
cleanup() {
    stopHog
    rm -rf "$work"
}
trap cleanup EXIT

startHog() {
    for _ in $(seq "$hogCpus"); do
        bash -c 'while :; do :; done' &
        hogPids+=("$!")
    done
    sleep 0.5
}

# A fresh copy of the contest with N contacts in $work/run.
freshContest() {
    rm -rf "$work/run"
    mkdir -p "$work/run"
    "$data" "$work/run" "$1" "$text"
}

# The value of key= in a probe line.
field() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2" | head -1; }

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

rows=()
row() { rows+=("$(printf '| %-44s | %s |' "$1" "$2")"); }

# --- Start-up ---------------------------------------------------------------------------
for contacts in 0 1000 2000; do
    times=()
    rss=0
    for _ in $(seq "$runs"); do
        freshContest "$contacts"
        out="$("$probe" --dir "$work/run" settle:startup term:end -- "$talmir" --tone none \
            --com1 none BENCH)"
        times+=("$(field ms "$(grep '^startup' <<<"$out")")")
        r="$(field maxrss_kb "$(grep '^end' <<<"$out")")"
        [ "$r" -gt "$rss" ] && rss="$r"
    done
    fastest="$(printf '%s\n' "${times[@]}" | sort -g | head -1)"
    middle="$(printf '%s\n' "${times[@]}" | median)"
    row "start-up, $contacts contacts" "${fastest} ms fastest, ${middle} ms median, peak RSS $((rss / 1024)).$(((rss % 1024) * 10 / 1024)) MB"
done

# --- Terminal bytes and idle ----------------------------------------------------------------
freshContest 1000
# The start-up shows the help page, then the time dialog: one Esc each.
out="$("$probe" --dir "$work/run" settle:startup 'send:esc:\e' 'send:esc:\e' \
    'repeat:char:10:S' 'repeat:backspace:10:\x7f' 'repeat:pgup:6:\e[5~' 'repeat:pgdn:6:\e[6~' \
    winch:redraw 'send:help:\eh' 'repeat:helpline:6:\e[B' 'send:helpesc:\e' \
    "idle:idle:$idleSeconds" term:end -- "$talmir" --tone none --com1 none BENCH)"
line() { grep "^$1 " <<<"$out"; }
row "bytes per typed character (median, max of 10)" "$(field median_bytes "$(line char)"), $(field max_bytes "$(line char)") (a clock redraw falls into some)"
row "bytes per Backspace (median)" "$(field median_bytes "$(line backspace)")"
row "bytes per page change (PgUp, PgDn median)" "$(field median_bytes "$(line pgup)"), $(field median_bytes "$(line pgdn)")"
row "bytes per whole-page redraw (new size)" "$(field bytes "$(line redraw)")"
helpBytes="$(field bytes "$(line help)")"
row "bytes per help page (Alt-H), per help line (Down)" "$([ "$helpBytes" = 0 ] && echo "no help pages in this build" || echo "$helpBytes, $(field median_bytes "$(line helpline)")")"
row "bytes back from the help page (Esc)" "$(field bytes "$(line helpesc)")"
idle="$(line idle)"
row "idle over ${idleSeconds} s: CPU of one core" "$(field cpu_percent "$idle") %"
row "idle: wake-ups a second, all threads" "$(field wakeups_per_s "$idle")"
row "idle: terminal bytes a second" "$(field bytes_per_s "$idle")"

# --- Keying ------------------------------------------------------------------------------
waitFor() { case "$1" in 20) echo 15 ;; 32) echo 10 ;; *) echo 6 ;; esac; }
speedKeys() {
    case "$1" in
    20) echo 'send:s1:\e[6;5~ send:s2:\e[1;5D' ;;      # Ctrl-PgDn, Ctrl-Left: 32 -> 22 -> 20
    60) echo 'send:s1:\e[5;5~ send:s2:\e[5;5~ send:s3:\e[5;5~' ;; # Ctrl-PgUp: 42, 52, 60
    *) echo '' ;;
    esac
}

# Runs of the program itself keep normal priority by being denied real-time scheduling.
normalPriority=(setpriv --inh-caps=-sys_nice --ambient-caps=-sys_nice --bounding-set=-sys_nice
                prlimit --rtprio=0 --)
realTimeWorks=no
if chrt -f 10 true 2>/dev/null; then
    realTimeWorks=yes
elif (ulimit -r 50 2>/dev/null); then
    realTimeWorks=limit
fi

measureTalmir() { # speed priority -> probe output of the analysis
    local speed="$1" priority="$2" log="$work/talmir.log"
    freshContest 0
    rm -f "$log"
    local prefix=()
    [ "$priority" = normal ] && prefix=("${normalPriority[@]}")
    local run=(env LD_PRELOAD="$shim" PORT_SHIM_LOG="$log" PORT_SHIM_TIMES=1 \
        "${prefix[@]}" "$talmir" --tone none --com1 '{PTY2}' BENCH)
    # shellcheck disable=SC2046
    if [ "$priority" = realtime ] && [ "$realTimeWorks" = limit ]; then
        (ulimit -r 50; "$probe" --dir "$work/run" settle:startup 'send:esc:\e' 'send:esc:\e' $(speedKeys "$speed") \
            'send:f1:\eOP' "wait:$(waitFor "$speed")" term:end -- "${run[@]}") >/dev/null
    else
        "$probe" --dir "$work/run" settle:startup 'send:esc:\e' 'send:esc:\e' $(speedKeys "$speed") \
            'send:f1:\eOP' "wait:$(waitFor "$speed")" term:end -- "${run[@]}" >/dev/null
    fi
    "$analyse" grid "$periodNs" "$log"
}

measureCwdaemon() { # speed priority
    local speed="$1" priority="$2" log="$work/cwdaemon.log" port=$((6800 + RANDOM % 1000))
    rm -f "$log"
    local prefix=()
    [ "$priority" = realtime ] && prefix=(chrt -f 50)
    "$probe" --dir "$work" wait:1 \
        "sh:printf '%s' '$text' > /dev/udp/127.0.0.1/$port" "wait:$(waitFor "$speed")" \
        term:end -- env LD_PRELOAD="$shim" PORT_SHIM_LOG="$log" PORT_SHIM_TIMES=1 \
        "PORT_SHIM_ALIAS=/dev/ttyS7={PTY2}" "${prefix[@]}" cwdaemon -n -d ttyS7 -p "$port" \
        -x n -s "$speed" >/dev/null
    # Its word space is 10 units: libcw keys 7 after the 3 of the letter space.
    "$analyse" units "$(awk "BEGIN { print 1.2e9 / $speed }")" 10 "$text" "$log"
}

haveCwdaemon=no
command -v cwdaemon >/dev/null && haveCwdaemon=yes
keyRows=()
for load in idle busy; do
    [ "$load" = busy ] && startHog
    for priority in normal realtime; do
        if [ "$priority" = realtime ] && [ "$realTimeWorks" = no ]; then
            keyRows+=("$(printf '| %-7s | %-5s | %-8s | %-21s | %-21s | %-6s |' all "$load" "$priority" "not allowed here" "" "")")
            continue
        fi
        for speed in 20 32 60; do
            t="$(measureTalmir "$speed" "$priority")"
            tText="$(field p99_us "$t") / $(field max_us "$t") ($(field edges "$t"))"
            cText="not installed"
            ratio=""
            if [ "$haveCwdaemon" = yes ]; then
                c="$(measureCwdaemon "$speed" "$priority")"
                cText="$(field p99_us "$c") / $(field max_us "$c") ($(field edges "$c"))"
                ratio="$(awk -v a="$(field p99_us "$c")" -v b="$(field p99_us "$t")" \
                    'BEGIN { if (b > 0) printf "%.0f", a / b; else print "-" }')"
            fi
            keyRows+=("$(printf '| %-7s | %-5s | %-8s | %-21s | %-21s | %-6s |' "$speed" "$load" "$priority" "$tText" "$cText" "$ratio")")
        done
    done
    [ "$load" = busy ] && stopHog
done

echo
echo "| Measurement                                  | Result |"
echo "|---|---|"
printf '%s\n' "${rows[@]}"
echo
echo "Keying edge error in microseconds, p99 / max (edges); the program against its tick grid,"
echo "cwdaemon against its ideal timing; ratio = cwdaemon p99 / program p99. Hog: $hogCpus CPUs."
echo
echo "| WPM     | load  | priority | program p99 / max     | cwdaemon p99 / max    | ratio  |"
echo "|---|---|---|---|---|---|"
printf '%s\n' "${keyRows[@]}"
