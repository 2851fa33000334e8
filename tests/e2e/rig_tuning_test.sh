#!/usr/bin/env bash
# End to end: the program tunes the radio and logs each contact's frequency. The radio is
# hamlib's dummy behind a real rigctld, read back with rigctl. Alt-F4 takes the radio to 40 m
# on its first CW frequency, Alt-F1 to SSB (LSB) and Alt-F2 back to CW where it was; contacts
# logged on 3.512 MHz and 7.025 MHz are kept in TEST.FRQ, which holds both after a SIGKILL;
# a later run without rig control logs on the band edge. The Cabrillo log has " 3512",
# " 7025" and " 3500", the ADIF export <freq:5>3.512 (read back by tcadif where installed).
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/rigctld_support.sh"
source "$root/tests/e2e/rigctl_recorder.sh"

new_line() { screen | sed -n "$((8 + $1))p"; }
wait_for_row() {
    for _ in $(seq 1 100); do
        new_line "$1" | grep -Eq -- "$2" && return 0
        sleep 0.1
    done
    fail "row $1 never matched $2: $(new_line "$1")"
}
start() { # start [OPTIONS...]
    rm -f "$work/exit-code"
    tmux -L "$socket" kill-session -t main 2>/dev/null || true
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
        "'$binary' --tone none --com1 none $* TEST; echo \$? > '$work/exit-code'"
    leave_help
    wait_for " CZAS OK? "
    send_keys Escape
    wait_until_gone " CZAS OK? "
}
log_contact() { # call exchange
    send_keys -l "$1"
    send_keys Enter Enter Enter
    send_keys -l "$2"
    send_keys Enter
}

printf '%s\r\n' "[MNOZNIKI]" "GD Gdansk" "KR Krakow" "[ZNAKISPEC]" >"$work/POWIATY.DAT"
printf '%s\r\n' SP1XYZ GD OPERATOR HOME FIELD "KF NADMOR" 1020 JO90AA \
    "CQ TEST" "" "TU" "" "" "" "" "" "" "" 0 FALSE >"$work/TEST.PAR"

# A model number the rig-control library does not know: refused at the start, exit status 2,
# with the library's own words.
set +e
"$binary" --rig 99999:/dev/null TEST >"$work/out" 2>"$work/err" </dev/null
code=$?
set -e
[[ "$code" == 2 ]] || fail "an unknown model ends with exit status $code"
grep -q -- "--rig: model 99999 is unknown to the rig-control library (.*99999" "$work/err" ||
    fail "stderr: $(cat "$work/err")"

start_daemon -P RIG
tune 3512000 CW
start --rigctld "127.0.0.1:$port"
wait_for "3512.0 kHz CW"
wait_for_row 1 '^. +1 +80 +599 599 +C'

# A contact on 3.512 MHz: its line is in TEST.FRQ once it is stored.
log_contact SP1ABC GD
wait_for_row 1 'SP1ABC +80 +599 599 GD +C'
for _ in $(seq 1 50); do [[ -s "$work/TEST.FRQ" ]] && break; sleep 0.1; done
# Each line: the serial, the frequency in Hz, and the contact's time, band and call.
first_line='1 3512000 [0-9]{4} 80 SP1ABC'$'\r'
second_line='2 7025000 [0-9]{4} 40 SP2XYZ'$'\r'
[[ "$(cat "$work/TEST.FRQ")" =~ ^$first_line$ ]] || fail "TEST.FRQ holds: $(cat -A "$work/TEST.FRQ")"

# Alt-F4: 40 m, on the first CW frequency there; the new line follows the radio.
send_keys M-F4
wait_for_radio 7020000 CW
wait_for_row 2 '^. +2 +40 +599 599 +C'
wait_for "7020.0 kHz CW"
# The operator tunes to 7.025 MHz; Alt-F1 takes the radio to SSB (LSB on 40 m), Alt-F2 back to
# CW on 7.025 MHz, where it was in CW.
tune 7025000 CW
wait_for "7025.0 kHz CW"
send_keys M-F1
wait_for_radio 7100000 LSB
wait_for_row 2 '^. +2 +40 +59 +59 +S'
send_keys M-F2
wait_for_radio 7025000 CW
wait_for_row 2 '^. +2 +40 +599 599 +C'

# 100 GHz is shown as it is (and changes nothing); back on 7.025 MHz.
tune 100000000000 CW
wait_for "100000000.0 kHz CW"
tune 7025000 CW
wait_for "7025.0 kHz CW"

# A contact on 7.025 MHz, then SIGKILL: TEST.FRQ holds both contacts' frequencies.
log_contact SP2XYZ KR
wait_for_row 2 'SP2XYZ +40 +599 599 KR +C'
for _ in $(seq 1 50); do [[ "$(wc -l <"$work/TEST.FRQ")" == 2 ]] && break; sleep 0.1; done
pid="$(pgrep -P "$(tmux -L "$socket" display-message -p -t main '#{pane_pid}')" | head -1)"
kill -KILL "$pid"
wait_for_exit >/dev/null
[[ "$(cat "$work/TEST.FRQ")" =~ ^$first_line$'\n'$second_line$ ]] ||
    fail "after SIGKILL TEST.FRQ holds: $(cat -A "$work/TEST.FRQ")"

# Without rig control: Alt-F4 only changes the band, the contact gets the band edge.
stop_daemon
start
wait_for_row 3 '^. +3 +40 +599 599 +C'
send_keys M-F4
wait_for_row 3 '^. +3 +80 +599 599 +C'
log_contact SP3QQQ KR
wait_for_row 3 'SP3QQQ +80 +599 599 KR +C'

send_keys -l DRUKUJLOG
send_keys Enter
wait_for "Niniejszym oswiadczam(y)"
for answer in FT-1000 100 DIPOL SP1XYZ "" ""; do
    [[ -z "$answer" ]] || send_keys -l "$answer"
    send_keys Enter
done
wait_for " LOG ZAWODOW OK -> TEST.CBR ! "
cbr="$work/TEST.CBR"
for row in " 3512 CW .* SP1ABC " " 7025 CW .* SP2XYZ " " 3500 CW .* SP3QQQ "; do
    LC_ALL=C grep -qE "^QSO: $row" "$cbr" || fail "TEST.CBR has no line 'QSO: $row': $(grep QSO "$cbr")"
done

send_keys -l ADIF
send_keys Enter
wait_for " CONVERSION READY -> TEST.ADI ! "
adi="$work/TEST.ADI"
LC_ALL=C grep -q "<band:3>80m <freq:5>3.512 "$'\r$' "$adi" || fail "TEST.ADI: $(head -3 "$adi")"
LC_ALL=C grep -q "<band:3>40m <freq:5>7.025 "$'\r$' "$adi" || fail "TEST.ADI: $(cat "$adi")"
if command -v node >/dev/null 2>&1 && [[ -f "$root/tests/tools/node_modules/tcadif/package.json" ]]; then
    read_back="$(node "$root/tests/tools/read_adif.js" "$adi" CALL,FREQ)" ||
        fail "tcadif refused TEST.ADI: $read_back"
    [[ "$read_back" == $'SP1ABC|3.512\nSP2XYZ|7.025\nSP3QQQ|' ]] || fail "tcadif read: $read_back"
else
    echo "NOTE: node or tcadif is missing; TEST.ADI is not read back by the ADIF reader"
fi

quit_program
[[ "$(cat "$work/TEST.FRQ")" =~ ^$first_line$'\n'$second_line$ ]] ||
    fail "the rewritten TEST.FRQ holds: $(cat -A "$work/TEST.FRQ")"
echo "PASS"
