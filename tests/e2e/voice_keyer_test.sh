#!/usr/bin/env bash
# End to end: the voice messages of VOICE/ in SSB, written by --voice wav:FILE, with the PTT
# of a real rigctld's dummy radio read back by rigctl while the program runs.
#   F1 plays F1.WAV: the recording holds its samples, and the PTT is on for its length.
#   Esc halfway cuts it and the PTT goes off.
#   F3.WAV at 44.1 kHz in stereo plays at its length.
#   F2 without F2.WAV keys F2's CW text.
#   CQCQ2 repeats F1's message with the pause of 2 s.
#   SIGTERM while a message plays releases the PTT, and so does a crash (SIGSEGV).
#   Without a sound card, and with an unreadable F4.WAV, both are said once and F1 keys CW.
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

for tool in sox od; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/rigctld_support.sh"
export LC_ALL=C.UTF-8

keys() { tmux -L "$socket" send-keys -t main "$@"; }
text() { tmux -L "$socket" send-keys -t main -l "$1"; }

watch_pid=""
stop_helpers() {
    if [[ -n "$watch_pid" ]]; then
        kill "$watch_pid" 2>/dev/null || true
        wait "$watch_pid" 2>/dev/null || true
        watch_pid=""
    fi
    stop_daemon
}
trap 'stop_helpers; cleanup' EXIT
# -P RIG: the PTT is the radio's own (CAT) one; the dummy has none otherwise.
start_daemon -P RIG
rig F 3700000 M LSB 0 >/dev/null || fail "rigctl could not tune the dummy radio"

# The PTT read back every few milliseconds with the daemon's own "t" command (what rigctl t
# sends) on one connection of the test's: "milliseconds level bytes milliseconds" lines, the
# moment just after the answer, the size of the first run's voice recording (which its writer
# extends in real time) and the moment just after the size was read.
ptt_log="$work/ptt.txt"
output="$work/voice.wav"
(
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    while true; do
        printf 't\n' >&3
        read -r -t 2 level <&3 || level='?'
        answered="${EPOCHREALTIME/./}"
        size="$(stat -c %s "$output" 2>/dev/null || echo 0)"
        sized="${EPOCHREALTIME/./}"
        echo "$(( answered / 1000 )) $level $size $(( sized / 1000 ))"
        sleep 0.005
    done
) >"$ptt_log" &
watch_pid=$!
now_ms() { date +%s%3N; }
ptt_now() { tail -n 1 "$ptt_log" | cut -d' ' -f2; }
wait_for_ptt() { # level
    for _ in $(seq 1 300); do
        [[ "$(ptt_now)" == "$1" ]] && return 0
        sleep 0.02
    done
    fail "the PTT never read $1"
}
# How long the PTT read 1 in the log from the first reading at or after $1 (ms) on.
ptt_on_ms() {
    awk -v from="$1" '$1 >= from && $2 == "1" && !on { on = $1 }
                      $1 >= from && $2 == "0" && on { print $1 - on; exit }' "$ptt_log"
}

# The messages: F1 a 1.2 s tone at the writer's own rate, mono, starting at its peak so that
# its first sample marks where it begins; F3 0.8 s at 44.1 kHz in stereo; no F2.
mkdir "$work/VOICE"
sox -n -r 16000 -c 1 -b 16 "$work/VOICE/F1.WAV" synth 1.2 sine 440 0 25 vol 0.5
sox -n -r 44100 -c 2 -b 16 "$work/VOICE/F3.WAV" synth 0.8 sine 660 vol 0.5
sox "$work/VOICE/F1.WAV" -t raw "$work/f1.raw"

cp "$root/data/POWIATY.DAT" "$work/POWIATY.DAT"
printf '%s\r\n' SP9XYZ 599 OPERATOR HOME FIELD KSO 1020 KN09XX "CQ TEST" \
    "EEE" "" "" "" "" "" "" "" "" 0 FALSE >"$work/TEST.PAR"
record="$work/keying.txt"
# The program on the contest with --voice $1, the keying recorded in $2, the environment
# given by the rest, past the help pages and the time question.
start_program() {
    local voice="$1" keying="$2"
    shift 2
    rm -f "$work/exit-code"
    tmux -L "$socket" kill-server >/dev/null 2>&1 || true
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
        "env $* '$binary' --tone none --voice '$voice' --com1 'record:$keying' --com2 none \
         --com3 none --com4 none --lpt1 none --lpt2 none --lpt3 none \
         --rigctld 127.0.0.1:$port TEST; echo \$? > '$work/exit-code'"
    leave_help
    wait_for " CZAS OK? "
    keys Escape
    wait_until_gone " CZAS OK? "
    wait_for "3700.0 kHz SSB"
    wait_for_ptt 0
}
start_program "wav:$output" "$record"

# The panel's keyer column (row 6, screen columns 54-59) names the message that plays.
indicator() { screen | sed -n 6p | cut -c54-59; }
wait_for_indicator() {
    for _ in $(seq 1 300); do
        [[ "$(indicator)" == "$1" ]] && return 0
        sleep 0.02
    done
    fail "the panel never showed '$1' (it shows '$(indicator)')"
}

# F1: the whole message, the PTT on for its length.
start=$(now_ms)
keys F1
wait_for_indicator "GL.F1 "
wait_for_ptt 1
wait_for_indicator "      "
wait_for_ptt 0
on=$(ptt_on_ms "$start")
echo "F1 (1.2 s): PTT on for ${on} ms"
(( on >= 1000 && on <= 1500 )) || fail "the PTT was on for $on ms for a 1.2 s message"
# The PTT came on between the last reading of 0 and the first of 1.
f1_ptt_off=$(awk -v from="$start" '$2 == "0" { off = $1 }
                                   $1 >= from && $2 == "1" { print off; exit }' "$ptt_log")
f1_ptt_on=$(awk -v from="$start" '$1 >= from && $2 == "1" { print $1; exit }' "$ptt_log")

# Esc 0.5 s into F1: cut, the PTT off at once.
start=$(now_ms)
keys F1
wait_for_indicator "GL.F1 "
sleep 0.5
keys Escape
wait_for_indicator "      "
wait_for_ptt 0
on=$(ptt_on_ms "$start")
echo "F1 cut by Esc after 0.5 s: PTT on for ${on} ms"
(( on >= 300 && on <= 900 )) || fail "the PTT was on for $on ms when Esc came after 0.5 s"

# F3 at another rate and channel count.
keys F3
wait_for_indicator "GL.F3 "
wait_for_indicator "      "
wait_for_ptt 0

# F2 has no message: its CW text is keyed, and the PTT stays off.
dtr_before=$(grep -c ' COM1 DTR ' "$record" || true)
keys F2
for _ in $(seq 1 100); do
    (( $(grep -c ' COM1 DTR ' "$record" || true) >= dtr_before + 6 )) && break
    sleep 0.05
done
(( $(grep -c ' COM1 DTR ' "$record" || true) >= dtr_before + 6 )) ||
    fail "F2 without F2.WAV keyed no CW"
[[ "$(ptt_now)" == 0 ]] || fail "F2 in CW keyed the PTT"
sleep 1

# The automatic CQ every 2 s: F1's message three times, then Esc.
text "CQCQ2"
keys Enter
wait_for "CQ2s"
for round in 1 2 3; do
    wait_for_indicator "GL.F1 "
    wait_for_indicator "      "
done
keys Escape
sleep 0.3

# F1, and the signal $1 to the program while it plays (0.3 s of recording after the PTT
# came on: past the PTT lead); gives the exit code.
signal_during_message() {
    keys F1
    wait_for_indicator "GL.F1 "
    wait_for_ptt 1
    local recording="$work/$2" at_ptt
    at_ptt="$(stat -c %s "$recording")"
    for _ in $(seq 1 100); do
        (( $(stat -c %s "$recording") >= at_ptt + 9600 )) && break
        sleep 0.02
    done
    local shell_pid program_pid
    shell_pid="$(tmux -L "$socket" display-message -p -t main '#{pane_pid}')"
    program_pid="$(pgrep -P "$shell_pid" | head -n 1)"
    [[ -n "$program_pid" ]] || fail "the program's process was not found"
    kill -"$1" "$program_pid"
    wait_for_exit
}

# SIGTERM while F1 plays: the PTT goes off and the program ends through its exit path.
code="$(signal_during_message TERM voice.wav)"
[[ "$(rig t)" == 0 ]] || fail "the PTT stayed on after SIGTERM"
echo "SIGTERM during a message: exit code $code, PTT off"

# A crash (SIGSEGV) while F1 plays: the PTT goes off too.
start_program "wav:$work/crash.wav" "$work/crash-keying.txt"
code="$(signal_during_message SEGV crash.wav)"
[[ "$(rig t)" == 0 ]] || fail "the PTT stayed on after a crash"
echo "crash during a message: exit code $code, PTT off"

# No sound card (the sound library's default device made one that does not exist) and an
# unreadable F4.WAV: both said once on the message line, and F1 keys its CW text.
if [[ -r /usr/share/alsa/alsa.conf ]]; then
    printf 'pcm.!default { type hw card 99 }\nctl.!default { type hw card 99 }\n' \
        >"$work/nocard.conf"
    printf 'not a WAV file' >"$work/VOICE/F4.WAV"
    start_program audio "$work/nocard-keying.txt" \
        "ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:$work/nocard.conf"
    wait_for "Zle VOICE: F4 nie WAV; brak dzwieku: F1-F10 na CW"
    keys F1
    for _ in $(seq 1 100); do
        (( $(grep -c ' COM1 DTR ' "$work/nocard-keying.txt" || true) >= 6 )) && break
        sleep 0.05
    done
    (( $(grep -c ' COM1 DTR ' "$work/nocard-keying.txt" || true) >= 6 )) ||
        fail "F1 without a sound card keyed no CW"
    [[ "$(ptt_now)" == 0 ]] || fail "F1 in CW keyed the PTT"
    quit_program
    echo "no sound card: said once, F1 keyed in CW"
else
    echo "no-sound-card case SKIPPED: no /usr/share/alsa/alsa.conf"
fi
stop_helpers

# The recording: the runs of sound (samples above 1/16 of full scale, gaps under 50 ms
# bridged), in samples at 16 kHz.
[[ "$(sox --i -r "$output")" == 16000 && "$(sox --i -c "$output")" == 1 ]] ||
    fail "the recording is not 16 kHz mono"
runs="$work/runs.txt"
sox "$output" -t raw - | od -An -v -t d2 -w2 |
    awk 'function abs(x) { return x < 0 ? -x : x }
         { if (abs($1) > 2048) { if (!on) { start = NR - 1; on = 1 } last = NR - 1 }
           else if (on && NR - 1 - last > 800) { print start, last - start + 1; on = 0 } }
         END { if (on) print start, last - start + 1 }' >"$runs"
cat "$runs"
mapfile -t run < "$runs"
(( ${#run[@]} == 7 )) || fail "the recording holds ${#run[@]} runs of sound, not 7"
length() { echo "${run[$1]}" | cut -d' ' -f2; }
begin() { echo "${run[$1]}" | cut -d' ' -f1; }
within() { (( $1 >= $2 - $3 && $1 <= $2 + $3 )); }

# Run 0: F1 whole, sample for sample.
within "$(length 0)" 19200 40 || fail "F1 played $(length 0) samples, not 19200"
# Its first sample against the PTT as the daemon read it: the recording's start is where the
# writer's size lags real time least (it writes every 20 ms), 32 bytes a millisecond, the
# size taken at the moment after it was read (so the start is never placed too early).
opened=$(awk '$3 > 44 { at = $4 - ($3 - 44) / 32; if (!set || at < min) { min = at; set = 1 } }
              END { printf "%.0f", min }' "$ptt_log")
first_sample=$(( opened + $(begin 0) / 16 ))
least=$(( first_sample - f1_ptt_on ))
most=$(( first_sample - f1_ptt_off ))
echo "F1: first sample ${least}-${most} ms after the PTT came on as the daemon read it (PTT delay 100 ms)"
(( least > 0 && least <= 300 && most >= 90 )) ||
    fail "F1's first sample came ${least}-${most} ms after the PTT came on, not after the 100 ms delay"
cmp -s -i $((44 + 2 * $(begin 0))):0 -n $((2 * 19200)) "$output" "$work/f1.raw" ||
    fail "the recording does not hold F1's samples"
# Run 1: F1 cut after about 0.5 s.
within "$(length 1)" 8000 2400 || fail "F1 cut by Esc played $(length 1) samples"
# Run 2: F3, 0.8 s at 16 kHz.
within "$(length 2)" 12800 40 || fail "F3 played $(length 2) samples, not 12800"
# Runs 3-5: the automatic CQ, each F1 whole, 37 clock ticks (2.03 s) between them.
for i in 3 4 5; do
    within "$(length $i)" 19200 40 || fail "CQ $i played $(length $i) samples"
done
for i in 3 4; do
    gap=$(( $(begin $((i + 1))) - $(begin $i) - $(length $i) ))
    echo "pause after CQ: $((gap / 16)) ms"
    within "$gap" 32520 1600 || fail "the pause between CQs was $((gap / 16)) ms, not 2030"
done
# Run 6: F1 cut by SIGTERM.
(( $(length 6) < 19200 )) || fail "the message went on after SIGTERM"
echo "PASS"
