#!/usr/bin/env bash
# End to end: the real program in tmux, contacts typed at speed and SIGKILL at random moments.
# After each kill every contact the screen showed as finished is in the log file, every record
# is whole and in the order typed, and the program opens the file again. Every fourth round
# kills it during the exit rewrite instead: the file is then the old one or the new one,
# whole, and the next start clears the temporary file away.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
#   $3  rounds (default 8, or KILL_TEST_ROUNDS); a long run: KILL_TEST_ROUNDS=300
set -uo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"
rounds="${3:-${KILL_TEST_ROUNDS:-8}}"
source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/contest_files.sh"

write_contest "$work"
RANDOM=$$

# Contact g (counted over the whole run, in the order typed) has the call SP, the digit g mod
# 10 and g written in three letters; the exchange alternates GD and KR.
call_of() {
    local g="$1" letters=ABCDEFGHIJKLMNOPQRSTUVWXYZ
    echo "SP$((g % 10))${letters:$((g / 676 % 26)):1}${letters:$((g / 26 % 26)):1}${letters:$((g % 26)):1}"
}
exchange_of() { (( $1 % 2 )) && echo KR || echo GD; }

log_size() { stat -c %s "$work/TEST.LOG" 2>/dev/null || echo 0; }

# Checks every record of the log: whole, serial k in record k, band 80 m, SSB or CW, the call
# and exchange of a typed contact, in the order typed. Prints the calls, one a line.
check_records() {
    local size
    size="$(log_size)"
    if ((size % 58 != 0)); then
        fail "the log is $size bytes: no whole number of records"
    fi
    ((size == 0)) && return 0
    od -An -v -tu1 -w58 "$work/TEST.LOG" | LC_ALL=C awk '
        function letter(call, at) { return index("ABCDEFGHIJKLMNOPQRSTUVWXYZ", substr(call, at, 1)) - 1 }
        function text(first, length_,   s, i) {
            s = ""
            for (i = 0; i < length_; i++) s = s sprintf("%c", $(first + i))
            return s
        }
        {
            k = NR
            if ($1 != 4 || text(2, 4) + 0 != k) { print "BAD serial of record " k; exit 1 }
            if ($18 != 3 || text(19, 3) != "80 ") { print "BAD band of record " k; exit 1 }
            mode = text(56, 1)
            if ($55 != 1 || (mode != "S" && mode != "C")) { print "BAD mode of record " k; exit 1 }
            if ($22 != 6) { print "BAD call length of record " k; exit 1 }
            call = text(23, 6)
            g = (letter(call, 4) * 26 + letter(call, 5)) * 26 + letter(call, 6)
            if (substr(call, 1, 2) != "SP" || substr(call, 3, 1) != g % 10 || g <= last) {
                print "BAD call " call " of record " k " (after contact " last ")"; exit 1
            }
            last = g
            if ($45 != 2 || text(46, 2) != (g % 2 ? "KR" : "GD")) {
                print "BAD exchange of record " k; exit 1
            }
            print call
        }' >"$work/calls" || fail "$(tail -1 "$work/calls")"
}

# The calls the screen shows as finished lines (a time in their row).
finished_on_screen() {
    sed -n '9,19p' "$1" | sed -nE 's/^║ +[0-9]+ [0-9]{4} (SP[0-9][A-Z]{3}) .*/\1/p'
}

# The program on the contest, past the time dialog; the last page shows the last contact.
open_contest() {
    rm -f "$work/exit-code"
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
        "'$binary' --tone none TEST 2>'$work/stderr'; echo \$? > '$work/exit-code'"
    leave_help
    wait_for " CZAS OK? "
    local count=$(($(log_size) / 58))
    if ((count > 0)); then
        wait_for "$(sed -n "${count}p" "$work/calls") "
    fi
    screen | grep -qE 'Naprawiono|BLAD' && fail "the reopened log was not whole: $(screen | grep -E 'Naprawiono|BLAD')"
    # A rewrite cut short leaves its temporary file; the start has removed it.
    ls -a "$work" | grep -q '^\.TEST\.' && fail "a temporary file was left: $(ls -a "$work" | grep '^\.TEST\.')"
    tmux -L "$socket" send-keys -t main Escape
    wait_until_gone " CZAS OK? "
}

# SIGKILL to the program, unless it has ended already (a quit that finished its rewrite).
kill_program() {
    local shell_pid program_pid
    shell_pid="$(tmux -L "$socket" display-message -p -t main '#{pane_pid}' 2>/dev/null)"
    if [[ -n "$shell_pid" ]]; then
        program_pid="$(pgrep -P "$shell_pid" | head -n 1)"
        [[ -n "$program_pid" ]] && kill -KILL "$program_pid" 2>/dev/null
    fi
    wait_for_exit >/dev/null
    tmux -L "$socket" kill-session -t main 2>/dev/null || true
}

typed=0
checked=0
typing_kills=0
rewrite_kills=0
old_files=0
new_files=0
for ((round = 1; round <= rounds; round++)); do
    open_contest
    if ((round % 4 == 0 && $(log_size) > 0)); then
        # The last contact becomes a CW contact in memory; the exit rewrite saves it.
        cp "$work/TEST.LOG" "$work/old.log"
        tmux -L "$socket" send-keys -t main Up M-F2
        wait_for "$(tail -1 "$work/calls")         80  599 599"
        tmux -L "$socket" send-keys -t main M-x
        wait_for "Jestes pewien"
        tmux -L "$socket" send-keys -t main T
        sleep "0.$((RANDOM % 3))$((RANDOM % 10))"
        kill_program
        rewrite_kills=$((rewrite_kills + 1))
        check_records
        last=$(($(log_size) - 58))
        if cmp -s "$work/TEST.LOG" "$work/old.log"; then
            old_files=$((old_files + 1))
        elif [[ "$(log_size)" == "$(stat -c %s "$work/old.log")" ]] &&
            cmp -s -n "$last" "$work/TEST.LOG" "$work/old.log" &&
            [[ "$(dd if="$work/TEST.LOG" bs=1 skip=$((last + 36)) count=8 2>/dev/null)" == $'\x03599\x03599' ]]; then
            new_files=$((new_files + 1))
        else
            fail "round $round: killed in the exit rewrite, the log is neither the old nor the new one"
        fi
    else
        # Contacts typed at speed (one every 20 ms, some 600 keys a second), and the kill
        # somewhere among them.
        burst=$((5 + RANDOM % 16))
        first=$((typed + 1))
        typed=$((typed + burst))
        rm -f "$work/stop-typing"
        (
            for ((g = first; g <= typed; g++)); do
                [[ -e "$work/stop-typing" ]] && exit 0
                tmux -L "$socket" send-keys -t main "$(call_of "$g")" Enter Enter Enter \
                    "$(exchange_of "$g")" Enter 2>/dev/null || exit 0
                sleep 0.02
            done
        ) &
        typer=$!
        sleep "0.$((RANDOM % 6))$((RANDOM % 10))"
        screen >"$work/before-kill"
        kill_program
        # The typist stops before the next start, so no key of this round reaches it.
        touch "$work/stop-typing"
        wait "$typer" 2>/dev/null
        typing_kills=$((typing_kills + 1))
        check_records
        for call in $(finished_on_screen "$work/before-kill"); do
            grep -qx "$call" "$work/calls" || fail "round $round: $call was shown finished but is not in the log"
        done
    fi
    checked=$((checked + $(log_size) / 58))
done

# The last start: the file opens, and no temporary file of a rewrite is left.
open_contest
kill_program

echo "PASS: $rounds rounds ($typing_kills kills while typing, $rewrite_kills in the exit rewrite:" \
    "$old_files old and $new_files new files), $(($(log_size) / 58)) contacts in the log," \
    "$checked contact records checked"
