#!/usr/bin/env bash
# The benchmarks of the live program, as its user meets it: the release build in a
# pseudo-terminal of 80x25 (bench/pty_probe.cpp), its keying port a second pseudo-terminal
# whose modem lines the LD_PRELOAD shim of the tests answers and time-stamps
# (tests/preload/port_ioctl_shim.cpp). Never part of the tests. Prints two tables:
#
#   - `talmir --version` to its output, and start-up to the first screen (the time until the
#     program's first output settles) with 0, 1000 and 2000 contacts, an 80-county
#     POWIATY.DAT and a 3000-line TL_HF.DAT with the database option on: the median and the
#     range of BENCH_RUNS (5) runs, and the peak resident set;
#   - the check list with a master call file of 50,000 calls (bench/master_calls_timing.cpp):
#     the file's load, and one keystroke's check list over a full log and database;
#   - terminal bytes per typed character (call field), per Backspace, per page change (PgUp,
#     PgDn) and per whole-page redraw (and per help page, once Alt-H opens them);
#   - idle: CPU of one core and wake-ups a second (context switches of all threads) over
#     BENCH_IDLE_SECONDS (60) on the main screen with 1000 contacts, and terminal bytes a
#     second;
#   - automatic CQ: CPU and wake-ups a second over BENCH_CQ_SECONDS (30) while the program
#     repeats F1, and cwdaemon (when installed: bench/install-bench-deps.sh) fed the same text
#     at the same pace;
#   - keying: the edges of the message "CQ TEST SP9XYZ" at BENCH_SPEEDS (32) WPM, idle and
#     with every core busy (a CPU hog this script starts and stops), at normal and at
#     real-time priority, for the program and for cwdaemon in the same way (bench/
#     keying_error.cpp): each edge's distance from the keyer's ideal schedule counted from
#     its first key-down, each mark's and space's length error, and each edge's distance from
#     a straight line fitted through ideal and real times; the median and the range of
#     BENCH_KEY_RUNS (5) runs of each figure; beside them the machine's timer floor, a bare
#     loop sleeping to the same tick grid under the same load and priority
#     (bench/timer_floor.cpp).
#
#   - real-time priority for a normal user in the Debian package's set-up (a user of group
#     audio, its limits applied by the login: bench/realtime_user.sh): the limit it got,
#     whether SCHED_FIFO was granted, and the live timer's tick timing as that user.
#
#     bench/run.sh     (BENCH_IDLE_SECONDS, BENCH_RUNS, BENCH_KEY_RUNS, BENCH_SPEEDS,
#                       BENCH_CQ_SECONDS, BENCH_HOG_CPUS to change)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"
idleSeconds="${BENCH_IDLE_SECONDS:-60}"
runs="${BENCH_RUNS:-5}"
keyRuns="${BENCH_KEY_RUNS:-5}"
keySpeeds="${BENCH_SPEEDS:-32}"
hogCpus="${BENCH_HOG_CPUS:-$(nproc)}"
text="CQ TEST SP9XYZ"
periodNs="4992532.4" # 5957 / 1193182 s

cmake --preset release -S "$root" >/dev/null
cmake --build "$build" --target talmir talmir_pty_probe talmir_bench_data talmir_keying_error \
    talmir_port_shim talmir_spot_burst_echo bandmap_bench talmir_timer_floor timer_bench \
    talmir_master_calls_timing >/dev/null

talmir="$build/src/talmir"
probe="$build/bench/talmir_pty_probe"
data="$build/bench/talmir_bench_data"
analyse="$build/bench/talmir_keying_error"
floor="$build/bench/talmir_timer_floor"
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

# "median (least-most)" of the numbers given.
spread() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
        END { m = v[int((NR + 1) / 2)]; printf "%s (%s-%s)", m, v[1], v[NR] }'
}

rows=()
row() { rows+=("$(printf '| %-44s | %s |' "$1" "$2")"); }

# --- Start-up ---------------------------------------------------------------------------
versionTimes=()
for _ in $(seq "$runs"); do
    out="$("$probe" --dir "$work" settle:version term:end -- "$talmir" --version)"
    versionTimes+=("$(field ms "$(grep '^version' <<<"$out")")")
done
row "talmir --version, to its output (median of $runs)" "$(spread "${versionTimes[@]}") ms"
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
    row "start-up, $contacts contacts (median of $runs)" "$(spread "${times[@]}") ms, peak RSS $((rss / 1024)).$(((rss % 1024) * 10 / 1024)) MB"
done

# --- The check list with a master call file of 50,000 calls ---------------------------------
masterOut="$("$build/bench/talmir_master_calls_timing")"
masterLoad="$(grep '^load ' <<<"$masterOut")"
masterKey="$(grep '^keystroke ' <<<"$masterOut")"
row "master call file of $(field calls "$masterLoad") calls: load (median, max)" \
    "$(field median_ms "$masterLoad") ms, $(field max_ms "$masterLoad") ms"
row "check list per keystroke (p50, p99, max)" \
    "$(field p50_us "$masterKey") us, $(field p99_us "$masterKey") us, $(field max_us "$masterKey") us"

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
waitFor() { # the ideal message's length at a speed, and a second and a half more
    local ms
    ms="$(field duration_ms "$("$analyse" program "$periodNs" "$1" "$text" /dev/null)")"
    awk -v ms="$ms" 'BEGIN { printf "%.1f", ms / 1000 + 1.5 }'
}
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

# The program under the probe, its keying port the shim's pseudo-terminal: priority, then
# the probe's steps (the start-up and its two dialogs come first).
runTalmir() {
    local priority="$1" log="$2"
    shift 2
    local prefix=()
    [ "$priority" = normal ] && prefix=("${normalPriority[@]}")
    local run=(env LD_PRELOAD="$shim" PORT_SHIM_LOG="$log" PORT_SHIM_TIMES=1 \
        "${prefix[@]}" "$talmir" --tone none --com1 '{PTY2}' BENCH)
    if [ "$priority" = realtime ] && [ "$realTimeWorks" = limit ]; then
        (ulimit -r 50; "$probe" --dir "$work/run" settle:startup 'send:esc:\e' 'send:esc:\e' \
            "$@" term:end -- "${run[@]}")
    else
        "$probe" --dir "$work/run" settle:startup 'send:esc:\e' 'send:esc:\e' "$@" term:end \
            -- "${run[@]}"
    fi
}

runCwdaemon() { # priority log port speed steps...
    local priority="$1" log="$2" port="$3" speed="$4"
    shift 4
    local prefix=()
    [ "$priority" = realtime ] && prefix=(chrt -f 50)
    "$probe" --dir "$work" wait:1 "$@" term:end -- env LD_PRELOAD="$shim" PORT_SHIM_LOG="$log" \
        PORT_SHIM_TIMES=1 "PORT_SHIM_ALIAS=/dev/ttyS7={PTY2}" "${prefix[@]}" cwdaemon -n \
        -d ttyS7 -p "$port" -x n -s "$speed" 2>/dev/null
}

measureTalmir() { # speed priority -> the analysis of one message
    local speed="$1" priority="$2" log="$work/talmir.log"
    freshContest 0
    rm -f "$log"
    # shellcheck disable=SC2046
    runTalmir "$priority" "$log" $(speedKeys "$speed") 'send:f1:\eOP' "wait:$(waitFor "$speed")" \
        >/dev/null
    "$analyse" program "$periodNs" "$speed" "$text" "$log"
}

measureCwdaemon() { # speed priority -> the analysis of one message
    local speed="$1" priority="$2" log="$work/cwdaemon.log" port=$((6800 + RANDOM % 1000))
    rm -f "$log"
    runCwdaemon "$priority" "$log" "$port" "$speed" \
        "sh:printf '%s' '$text' > /dev/udp/127.0.0.1/$port" "wait:$(waitFor "$speed")" >/dev/null
    # Its word space is 10 units: libcw keys 7 after the 3 of the letter space.
    "$analyse" units "$(awk "BEGIN { print 1.2e9 / $speed }")" 10 "$text" "$log"
}

# The timer floor: a bare loop sleeping to the same tick grid, as long as a message takes, at
# the same priority and load; how late it wakes is what no keyer can do better than.
measureFloor() { # priority -> late_p50_us= late_p99_us= late_max_us=
    local prefix=()
    [ "$1" = normal ] && prefix=("${normalPriority[@]}")
    [ "$1" = realtime ] && prefix=(chrt -f 50)
    if [ "$1" = realtime ] && [ "$realTimeWorks" = limit ]; then
        (ulimit -r 50; "${prefix[@]}" "$floor" 800)
    else
        "${prefix[@]}" "$floor" 800
    fi
}

haveCwdaemon=no
command -v cwdaemon >/dev/null && haveCwdaemon=yes
programs=(floor talmir)
[ "$haveCwdaemon" = yes ] && programs+=(cwdaemon)
metrics=(late_p50_us late_p99_us late_max_us length_p99_us fit_p99_us rate_ppm)
keyRows=()
for load in idle busy; do
    [ "$load" = busy ] && startHog
    for priority in normal realtime; do
        if [ "$priority" = realtime ] && [ "$realTimeWorks" = no ]; then
            keyRows+=("| all | $load | $priority | all | not allowed here | | | | | |")
            continue
        fi
        for speed in $keySpeeds; do
            for program in "${programs[@]}"; do
                declare -A values=()
                for _ in $(seq "$keyRuns"); do
                    if [ "$program" = floor ]; then
                        r="$(measureFloor "$priority") edges=0 expected_edges=0"
                    elif [ "$program" = talmir ]; then
                        r="$(measureTalmir "$speed" "$priority")"
                    else
                        r="$(measureCwdaemon "$speed" "$priority")"
                    fi
                    [ "$(field edges "$r")" = "$(field expected_edges "$r")" ] ||
                        echo "warning: $program at $speed WPM keyed $(field edges "$r") of $(field expected_edges "$r") edges" >&2
                    for m in "${metrics[@]}"; do
                        values[$m]+="$(field "$m" "$r") "
                    done
                done
                cells=""
                for m in "${metrics[@]}"; do
                    if [ -z "${values[$m]// /}" ]; then
                        cells+=" — |"
                        continue
                    fi
                    # shellcheck disable=SC2086
                    cells+=" $(spread ${values[$m]}) |"
                done
                keyRows+=("| $speed | $load | $priority | $program |$cells")
                unset values
            done
        done
    done
    [ "$load" = busy ] && stopHog
done

# --- Automatic CQ: the cost of sending ----------------------------------------------------
# The program repeats F1 after its pause (CQCQ: 60 clock ticks, 3.3 s); cwdaemon gets the
# same text at the same pace from a loop. Both at normal priority, idle, BENCH_CQ_SECONDS.
cqSeconds="${BENCH_CQ_SECONDS:-30}"
speed=32
freshContest 0
rm -f "$work/cq-talmir.log" "$work/cq-cwdaemon.log"
cqTalmir="$(runTalmir normal "$work/cq-talmir.log" 'send:cq:CQCQ\r' 'wait:1' \
    "idle:cq:$cqSeconds" | grep '^cq ')"
row "automatic CQ at 32 WPM over ${cqSeconds} s: CPU of one core, wake-ups a second" \
    "$(field cpu_percent "$cqTalmir") %, $(field wakeups_per_s "$cqTalmir") ($(grep -c 'dtr=' "$work/cq-talmir.log") line calls)"
if [ "$haveCwdaemon" = yes ]; then
    pace="$(awk -v w="$(waitFor "$speed")" 'BEGIN { printf "%.2f", w - 1.5 + 3.3 }')"
    port=$((6800 + RANDOM % 1000))
    loop="for i in \$(seq $((cqSeconds / 3 + 3))); do printf '%s' '$text' > /dev/udp/127.0.0.1/$port; sleep $pace; done"
    cqCw="$(runCwdaemon normal "$work/cq-cwdaemon.log" "$port" "$speed" "sh:($loop) >/dev/null 2>&1 &" \
        'wait:1' "idle:cq:$cqSeconds" | grep '^cq ')"
    row "the same text from cwdaemon at that pace: CPU, wake-ups a second" \
        "$(field cpu_percent "$cqCw") %, $(field wakeups_per_s "$cqCw") ($(grep -c 'dtr=' "$work/cq-cwdaemon.log") line calls)"
fi

# --- The band map: a redraw of 500 entries, and the keys while a burst of spots comes ------
# The redraw on the text page (bench/bandmap_bench.cpp); the key-to-screen time of 'A' and
# Backspace in the call field, a key every 0.5 ms while a node of the probe's own sends
# BENCH_SPOT_LINES (10000) spot lines, against the same keys without them
# (bench/spot_burst_echo.cpp), with 2000 contacts and a 3000-line database.
spotLines="${BENCH_SPOT_LINES:-10000}"
redraw="$("$build/bench/bandmap_bench" --benchmark_filter=Redraw --benchmark_format=csv 2>/dev/null |
    awk -F, '/BM_RedrawOfA500EntryBandMap/ { printf "%.1f", $3 }')"
row "band map of 500 entries: one redraw (text page), us" "$redraw"
spotAdd="$("$build/bench/bandmap_bench" --benchmark_filter=SpotOn --benchmark_format=csv 2>/dev/null |
    awk -F, '/BM_SpotOnA500EntryMapBesideAFullLog/ { printf "%.1f", $3 }')"
row "a spot put on a map of 500 beside 2000 contacts, us" "$spotAdd"
freshContest 2000
echoOut="$("$build/bench/talmir_spot_burst_echo" "$work/run" "$spotLines" 400 -- "$talmir" --tone none \
    --com1 none --cluster '127.0.0.1:{PORT}' BENCH)"
quietEcho="$(grep '^quiet ' <<<"$echoOut")"
burstEcho="$(grep '^burst ' <<<"$echoOut")"
row "key echo without spots: p50 / p99 / max, us" \
    "$(field p50_us "$quietEcho") / $(field p99_us "$quietEcho") / $(field max_us "$quietEcho")"
row "key echo while $spotLines spot lines come: p50 / p99 / max, us" \
    "$(field p50_us "$burstEcho") / $(field p99_us "$burstEcho") / $(field max_us "$burstEcho"), the first 100 keys' max $(field first100_max_us "$burstEcho") ($(field program_cpu_ms "$burstEcho") ms of CPU)"

echo
echo "| Measurement                                  | Result |"
echo "|---|---|"
printf '%s\n' "${rows[@]}"
echo
echo "Keying of \"$text\", each figure the median of $keyRuns runs (least-most): edges' distance"
echo "from the keyer's ideal schedule counted from its first key-down (late), each mark's and"
echo "space's distance from its ideal length, each edge's distance from a straight line fitted"
echo "through ideal and real times (which takes out an error of rate; rate_ppm is that error),"
echo "in microseconds. The program's schedule is its tick grid by its rules; cwdaemon's, units"
echo "of 1200/WPM ms. The keyer \"floor\" is the machine's timer floor: a bare loop that sleeps"
echo "to the same tick grid for 800 ticks at the same load and priority, and how late it wakes"
echo "(in the late columns): no keyer keys an edge closer to its time. Hog: $hogCpus CPUs."
echo
echo "| WPM | load | priority | keyer | late p50 | late p99 | late max | length p99 | fit p99 | rate ppm |"
echo "|---|---|---|---|---|---|---|---|---|---|"
printf '%s\n' "${keyRows[@]}"

echo
echo "Real-time priority as a normal user in the package's set-up (bench/realtime_user.sh):"
echo
echo "| Measurement                                  | Result |"
echo "|---|---|"
"$root/bench/realtime_user.sh" "$build/bench/timer_bench"
