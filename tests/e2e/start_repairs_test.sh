#!/usr/bin/env bash
# End to end: what the real program's start puts right in the contest's directory. Records of
# zeros in the log (blocks a crash left, a pre-allocated file) are no contacts: the file as it
# was goes to TEST.BAK, the log is written anew with the contacts only, before anything is
# typed, and the message line says so. The temporary files that cut-short rewrites of any file
# the program writes whole left behind are removed, and nothing else: a user's own hidden
# file of a similar name stays.
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"
source "$root/tests/e2e/contest_files.sh"

write_contest "$work"
zeros() { head -c 58 /dev/zero; }
{
    log_record 1
    zeros
    log_record 2
    zeros
    zeros
} >"$work/TEST.LOG"
cp "$work/TEST.LOG" "$work/original.log"
{
    log_record 1
    log_record 2
} >"$work/expected.log"

stale=(.TEST.LOG.talmir-a1B2c3 .TEST.PAR.talmir-Zz9999 .TEST.CBR.talmir-AAAAAA
    .TEST.ADI.talmir-x0x0x0 .TEST.HTML.talmir-h7ml00 .TEST.BAK.talmir-bak123
    .TL_HF.DAT.talmir-db0001 .JAN.SET.talmir-set001)
kept=(.TEST.LOG.backup .TEST.HTML.backup .OTHER.LOG.talmir-a1B2c3)
for name in "${stale[@]}" "${kept[@]}"; do
    printf 'half a rewrite' >"$work/$name"
done

tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
    "'$binary' $no_machine_ports TEST 2>'$work/err'; echo \$? > '$work/exit-code'; sleep 30"
leave_help
wait_for "Naprawiono 0 QSO, 3 pustych; oryginal w TEST.BAK"

# Before anything is typed: the backup, the log without the empty records, the clean-up.
cmp -s "$work/TEST.BAK" "$work/original.log" || fail "TEST.BAK is not the log as it was"
cmp -s "$work/TEST.LOG" "$work/expected.log" ||
    fail "TEST.LOG is not the two contacts ($(stat -c %s "$work/TEST.LOG") bytes)"
for name in "${stale[@]}"; do
    [[ ! -e "$work/$name" ]] || fail "the stale temporary file $name was not removed"
done
for name in "${kept[@]}"; do
    [[ "$(cat "$work/$name")" == "half a rewrite" ]] || fail "$name was removed or changed"
done

# The next contact is stored behind the last real one.
wait_for " CZAS OK? "
send_keys Escape
wait_until_gone " CZAS OK? "
send_keys -l SP4NEW
send_keys Enter Enter Enter
send_keys -l GD
send_keys Enter
for _ in $(seq 1 100); do
    [[ "$(stat -c %s "$work/TEST.LOG")" == 174 ]] && break
    sleep 0.1
done
[[ "$(stat -c %s "$work/TEST.LOG")" == 174 ]] || fail "the new contact is not the log's third record"
[[ "$(head -c 116 "$work/TEST.LOG" | md5sum)" == "$(md5sum <"$work/expected.log")" ]] ||
    fail "the new contact changed the two before it"
[[ "$(tail -c +139 "$work/TEST.LOG" | head -c 6)" == SP4NEW ]] ||
    fail "the third record is not SP4NEW"
quit_program
cmp -s "$work/TEST.BAK" "$work/original.log" || fail "the end changed TEST.BAK"

echo "PASS: records of zeros are kept in TEST.BAK and left out; stale temporary files removed"
