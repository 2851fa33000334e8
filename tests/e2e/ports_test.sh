#!/usr/bin/env bash
# End to end: the ports a run may key. A start with only a recording port named maps no
# other port, not even the machine's own serial devices, so Enter through the set-up form
# keys the recording; the form says which port and device it chose, and a new contest
# answers at once: Insert keys the call and the exchange. The command RTS and a port change:
# the old port's RTS goes down and the panel shows the new port's. A keying port that cannot
# be opened is said on the message line at start, and the panel shows that no port keys.
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/keying_record.sh"

cp "$root/data/POWIATY.DAT" "$work/POWIATY.DAT"
com1="$work/com1.txt"
com2="$work/com2.txt"

start() {
    rm -f "$work/exit-code"
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
        "'$binary' --tone none $*; echo \$? > '$work/exit-code'"
}

# After the help pages, the time confirmation; left with Esc.
leave_time_dialog() {
    wait_for " CZAS OK? "
    send_keys Escape
    wait_until_gone " CZAS OK? "
}

# Waits until the file's last line of the port's line says the level.
wait_for_line() {
    local file="$1" wanted="$2"
    for _ in $(seq 1 300); do
        if [[ "$(grep -F -- "${wanted% *} " "$file" 2>/dev/null | tail -1)" == *"$wanted" ]]; then
            return 0
        fi
        sleep 0.1
    done
    fail "$file never ended with: $wanted ($(tail -3 "$file" 2>/dev/null | tr '\n' '|'))"
}

# --- the list: a named port and nothing else --------------------------------------------------
list="$("$binary" --com1 "record:$com1" --list-ports)"
[[ "$(grep -cE '^(COM|LPT)[1-4]  ' <<<"$list")" == 1 ]] ||
    fail "--com1 record: alone lists other ports: $list"
grep -qxF "COM1  3F8h  record:$com1" <<<"$list" || fail "COM1 is not the recording: $list"
grep -qF "Only the ports named by --com1 .. --lpt3 exist" <<<"$list" ||
    fail "the list does not say its rule: $list"
nulls="$("$binary" --com1 /dev/null --com2 "$work" --list-ports)"
grep -qxF "COM1  3F8h  /dev/null  (not a serial device)" <<<"$nulls" ||
    fail "/dev/null is not marked: $nulls"
grep -qxF "COM2  2F8h  $work  (not a serial device)" <<<"$nulls" ||
    fail "a directory is not marked: $nulls"

# --- a new contest, Enter through the form: the recording is the only port ----------------------
start --com1 "record:$com1" NEW
wait_for "ESC - zakoncz..."
for text in SP9TAL KZ "" "" ""; do
    [[ -z "$text" ]] || send_keys -l "$text"
    send_keys Enter
done
wait_for " KATEGORIA "
send_keys Enter
wait_for " LOKATOR "
send_keys -l jo90ab
send_keys Enter
wait_for " CW PORT "
wait_for "1. COM1"
(($(screen | grep -cE '[0-9]\. (COM|LPT)[0-9]') == 1)) || fail "the port chooser offers more than COM1"
send_keys Enter
wait_for "<ENTER> = akceptuj"
# The form shows as much of the device as fits its frame (74 columns of text).
port_line="P O R T   C W   :    COM1  record:$com1"
wait_for "${port_line:0:74}"
send_keys Enter
leave_help
leave_time_dialog
wait_for "PORT/RTS  :   COM1/0 V"
[[ "$(sed -n 7p "$work/NEW.PAR")" == $'1020\r' ]] || fail "the contest does not key COM1"
[[ "$(sed -n 18p "$work/NEW.PAR")" == $'%1#### %2 KZ\r' ]] ||
    fail "F10 of the new contest is '$(sed -n 18p "$work/NEW.PAR")'"

# Insert with the call typed: the call, the report (59 on SSB, the 9 sent as N) and the county.
send_keys -l SP1ABC
send_keys IC
for _ in $(seq 1 300); do
    [[ "$(decode_keying "$com1" COM1)" == "SP1ABC 5N KZ" ]] && break
    sleep 0.1
done
[[ "$(decode_keying "$com1" COM1)" == "SP1ABC 5N KZ" ]] ||
    fail "Insert keyed '$(decode_keying "$com1" COM1)'"
quit_program

# --- RTS and a port change ------------------------------------------------------------------------
start --com1 "record:$com1" --com2 "record:$com2" NEW
leave_help
leave_time_dialog
send_keys -l RTS
send_keys Enter
wait_for "PORT/RTS  :   COM1/+12 V"
wait_for_line "$com1" "COM1 RTS 1"
send_keys -l COM2
send_keys Enter
wait_for "PORT/RTS  :   COM2/0 V"
wait_for_line "$com1" "COM1 RTS 0"
quit_program

# --- a keying port that cannot be opened ----------------------------------------------------------
start --com1 /dev/null NEW
leave_help
leave_time_dialog
wait_for "COM1 nie otwarty: /dev/null to nie port szeregowy"
wait_for "PORT/RTS  :   BRAK/0 V"
quit_program

echo "PASS: only the named ports, the chosen port on the form, Insert in a new contest, RTS on a port change, a port that fails at start"
