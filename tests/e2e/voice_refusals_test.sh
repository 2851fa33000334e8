#!/usr/bin/env bash
# End to end: voice message files that are refused are each named with their reason on stderr
# before the terminal is taken, listed again on the message line at start-up, and listed by
# --list-voice beside the file that is taken: VOICE/F1.WAV a good 16-bit file, F2.WAV of 8-bit
# samples, F4.WAV 70 s long.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

if ! command -v sox >/dev/null 2>&1; then
    echo "SKIPPED: sox is not installed (scripts/install-deps.sh installs it)"
    exit 77
fi

source "$root/tests/e2e/program_session.sh"

mkdir "$work/VOICE"
sox -n -r 16000 -c 1 -b 16 "$work/VOICE/F1.WAV" synth 0.5 sine 440 vol 0.5
sox -n -r 16000 -c 1 -b 8 "$work/VOICE/F2.WAV" synth 0.5 sine 440 vol 0.5
sox -n -r 8000 -c 1 -b 16 "$work/VOICE/F4.WAV" synth 70 sine 440 vol 0.5
cp "$root/data/POWIATY.DAT" "$work/"
printf '%s\r\n' SP9XYZ 599 OPERATOR HOME FIELD KSO 1020 KN09XX "CQ TEST" \
    "EEE" "" "" "" "" "" "" "" "" 0 FALSE >"$work/TEST.PAR"

# --list-voice: every file, taken or refused with its reason.
expected_list="VOICE/F1.WAV: taken
VOICE/F2.WAV: refused: 8-bit samples (16, 24, 32-bit or float taken)
VOICE/F3.WAV: none
VOICE/F4.WAV: refused: longer than 60 s
VOICE/F5.WAV: none
VOICE/F6.WAV: none
VOICE/F7.WAV: none
VOICE/F8.WAV: none
VOICE/F9.WAV: none
VOICE/F10.WAV: none"
list="$(cd "$work" && "$binary" --list-voice)"
[[ "$list" == "$expected_list" ]] || fail "--list-voice printed:
$list"

# The program on the contest, its stderr kept; the port options name no device of the machine.
tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
    "'$binary' --tone none --voice 'wav:$work/voice.wav' --com1 'record:$work/keying.txt' \
     --com2 none --com3 none --com4 none --lpt1 none --lpt2 none --lpt3 none \
     TEST 2>'$work/stderr'; echo \$? >'$work/exit-code'"
leave_help
wait_for " CZAS OK? "
send_keys Escape
wait_until_gone " CZAS OK? "
wait_for "Zle VOICE: F2 8 bit, F4 ponad 60 s"

# Before the terminal was taken: the refused files, each once with its reason, and no other.
for line in \
    "talmir: voice message VOICE/F2.WAV is refused: 8-bit samples (16, 24, 32-bit or float taken) (its key keys CW)" \
    "talmir: voice message VOICE/F4.WAV is refused: longer than 60 s (its key keys CW)"; do
    [[ "$(grep -c -x -F -- "$line" "$work/stderr")" == 1 ]] ||
        fail "stderr does not name '$line' once; it holds: $(cat "$work/stderr")"
done
if grep -q -e 'F1\.WAV' -e 'F3\.WAV' "$work/stderr"; then
    fail "stderr names a file that is taken or absent: $(cat "$work/stderr")"
fi
quit_program
echo "PASS"
