#!/usr/bin/env bash
# End to end: the radio's PTT goes off and stays off whatever happens to the link. A real
# rigctld serves hamlib's dummy radio with CAT PTT; the daemon is stopped (SIGSTOP) for about
# 2 s at each moment of a voice message and resumed: the PTT reads 0 within a second of the
# link being back. The program killed (SIGKILL) with the PTT on leaves it on; the next start
# releases it within a second, and so does the regular end. A daemon without a PTT (no -P)
# refuses it: the message line says so and the rig strip shows it.
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

if ! command -v sox >/dev/null 2>&1; then
    echo "SKIPPED: sox is not installed (scripts/install-deps.sh installs it)"
    exit 77
fi

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/rigctld_support.sh"
export LC_ALL=C.UTF-8

resume_daemon() { [[ -z "$daemon_pid" ]] || kill -CONT "$daemon_pid" 2>/dev/null || true; }
trap 'resume_daemon; stop_daemon; cleanup' EXIT

mkdir "$work/VOICE"
sox -n -r 16000 -c 1 -b 16 "$work/VOICE/F1.WAV" synth 1.0 sine 440 vol 0.5
cp "$root/data/POWIATY.DAT" "$work/POWIATY.DAT"
printf '%s\r\n' SP9XYZ 599 OPERATOR HOME FIELD KSO 1020 KN09XX "CQ TEST" \
    "" "" "" "" "" "" "" "" "" 0 FALSE >"$work/TEST.PAR"

# The program on the contest in SSB with the daemon's radio, past the help pages and the
# time question.
start_program() {
    rm -f "$work/exit-code"
    tmux -L "$socket" kill-server >/dev/null 2>&1 || true
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
        "'$binary' --tone none --voice 'wav:$work/voice.wav' --com1 none --com2 none \
         --com3 none --com4 none --lpt1 none --lpt2 none --lpt3 none \
         --rigctld 127.0.0.1:$port TEST; echo \$? > '$work/exit-code'"
    leave_help
    wait_for " CZAS OK? "
    send_keys Escape
    wait_until_gone " CZAS OK? "
    wait_for "3700.0 kHz SSB"
}
program_pid() {
    local shell_pid
    shell_pid="$(tmux -L "$socket" display-message -p -t main '#{pane_pid}')"
    pgrep -P "$shell_pid" | head -n 1
}
indicator() { screen | sed -n 6p | cut -c54-59; }
wait_for_indicator() {
    for _ in $(seq 1 300); do
        [[ "$(indicator)" == "$1" ]] && return 0
        sleep 0.02
    done
    fail "the panel never showed '$1' (it shows '$(indicator)')"
}
wait_for_ptt() { # LEVEL: within 30 s
    for _ in $(seq 1 300); do
        [[ "$(rig t 2>/dev/null)" == "$1" ]] && return 0
        sleep 0.1
    done
    fail "the PTT never read $1"
}
# The PTT reads 0 within a second of $1 (milliseconds), and still 0 half a second later.
ptt_off_within_a_second() {
    local what="$2" level
    while (( $(date +%s%3N) - $1 < 1000 )); do
        level="$(rig t 2>/dev/null || true)"
        [[ "$level" == 0 ]] && break
        sleep 0.05
    done
    [[ "$level" == 0 ]] || fail "$what: the PTT still read '$level' a second after the link was back"
    echo "$what: PTT 0 after $(( $(date +%s%3N) - $1 )) ms"
    sleep 0.5
    [[ "$(rig t)" == 0 ]] || fail "$what: the PTT went on again after the link was back"
}

start_daemon -P RIG
rig F 3700000 M LSB 0 >/dev/null || fail "rigctl could not tune the dummy radio"
start_program

# The daemon stopped for about 2 s at each moment of F1 (1 s after the PTT delay).
for moment in before during end; do
    case "$moment" in
    before)
        kill -STOP "$daemon_pid"
        stopped=$(date +%s%3N)
        send_keys F1
        wait_for_indicator "GL.F1 "
        ;;
    during)
        send_keys F1
        wait_for_indicator "GL.F1 "
        wait_for_ptt 1
        sleep 0.3
        kill -STOP "$daemon_pid"
        stopped=$(date +%s%3N)
        ;;
    end)
        send_keys F1
        wait_for_indicator "GL.F1 "
        wait_for_ptt 1
        sleep 0.95
        kill -STOP "$daemon_pid"
        stopped=$(date +%s%3N)
        ;;
    esac
    # The message ends while the link is stalled.
    wait_for_indicator "      "
    while (( $(date +%s%3N) - stopped < 2000 )); do sleep 0.05; done
    kill -CONT "$daemon_pid"
    case "$moment" in
    before) label="stalled before the PTT on" ;;
    during) label="stalled while the message plays" ;;
    end) label="stalled at the message's end" ;;
    esac
    ptt_off_within_a_second "$(date +%s%3N)" "$label"
    wait_for "3700.0 kHz SSB"
done

# Killed with the PTT on: nothing can release it then; the next start does.
send_keys F1
wait_for_indicator "GL.F1 "
wait_for_ptt 1
pid="$(program_pid)"
[[ -n "$pid" ]] || fail "the program's process was not found"
kill -KILL "$pid"
wait_for_exit >/dev/null
[[ "$(rig t)" == 1 ]] || fail "the PTT did not stay on after SIGKILL (the test needs it on)"
started=$(date +%s%3N)
start_program
ptt_off_within_a_second "$started" "start after SIGKILL"
# The same before the regular end: on while the link is lost, and then Alt-X.
send_keys F1
wait_for_indicator "GL.F1 "
wait_for_ptt 1
kill -STOP "$daemon_pid"
wait_for_indicator "      "
wait_for " RIG ?"
kill -CONT "$daemon_pid"
quit_program
[[ "$(rig t)" == 0 ]] || fail "the PTT stayed on after Alt-X"
echo "Alt-X after a lost link: PTT off"

# A daemon whose radio has no PTT of its own: the refusal is said and shown.
stop_daemon
start_daemon
rig F 3700000 M LSB 0 >/dev/null || fail "rigctl could not tune the dummy radio"
start_program
send_keys F1
wait_for "Radio odmawia PTT: rigctld -P RIG lub --ptt none (VOX)"
wait_for "3700.0 SSB PTT"
quit_program
echo "PASS"
