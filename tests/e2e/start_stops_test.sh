#!/usr/bin/env bash
# End to end: each start that stops ends the real program with its own exit code and tells
# the reason in English on stderr once the terminal is restored, writing no file: 10 without
# POWIATY.DAT (naming the installed sample), 11 for a log of more contacts than the log
# table takes (2000), 12 for a contest name that is no file name. An unknown option is 2.
#   $1  the talmir binary
#   $2  the project root
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"

# run_stop DIR ARGUMENTS...: the program in tmux in DIR; its exit code, stderr in DIR/../err.
run_stop() {
    local dir="$1"
    shift
    rm -f "$work/exit-code" "$work/err"
    tmux -L "$socket" kill-session -t main >/dev/null 2>&1 || true
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$dir" \
        "'$binary' $* 2>'$work/err'; echo \$? > '$work/exit-code'; sleep 30"
    wait_for_exit
}

files_of() { (cd "$1" && ls -A | sort | tr '\n' ' '); }

# --- no county file ----------------------------------------------------------------------
empty="$work/empty"
mkdir -p "$empty"
code="$(run_stop "$empty" TEST)"
[[ "$code" == 10 ]] || fail "without POWIATY.DAT the exit code is $code"
grep -q '^talmir: the county file POWIATY.DAT is not in the current directory.$' "$work/err" ||
    fail "stderr: $(cat "$work/err")"
grep -q '^The installed sample is /.*/share/talmir/POWIATY.DAT; copy it here' "$work/err" ||
    fail "stderr names no installed sample: $(cat "$work/err")"
[[ -z "$(files_of "$empty")" ]] || fail "the stop wrote: $(files_of "$empty")"

# --- a refused contest name ---------------------------------------------------------------
named="$work/named"
mkdir -p "$named"
cp "$root/data/POWIATY.DAT" "$named/"
code="$(run_stop "$named" "'A.B'")"
[[ "$code" == 12 ]] || fail "the name A.B ends with exit code $code"
grep -q '^talmir: the contest name "A.B" is refused' "$work/err" ||
    fail "stderr: $(cat "$work/err")"
[[ "$(files_of "$named")" == "POWIATY.DAT " ]] || fail "the stop wrote: $(files_of "$named")"

# --- a log larger than the table ----------------------------------------------------------
big="$work/big"
mkdir -p "$big"
cp "$root/data/POWIATY.DAT" "$big/"
{
    printf 'SP9TAL\r\nKZ\r\nJAN\r\nHOME\r\nFIELD\r\nKF NADMOR\r\n1020\r\nJO90AB\r\n'
    for _ in 1 2 3 4 5 6 7 8 9 10; do printf '\r\n'; done
    printf '0\r\nFALSE\r\n'
} >"$big/TEST.PAR"
head -c $((2001 * 58)) /dev/zero >"$big/TEST.LOG"
before="$(md5sum "$big/TEST.LOG" "$big/TEST.PAR")"
code="$(run_stop "$big" TEST)"
[[ "$code" == 11 ]] || fail "a log of 2001 contacts ends with exit code $code"
grep -q '^talmir: TEST.LOG holds 2001 contacts, but memory takes only 2000' "$work/err" ||
    fail "stderr: $(cat "$work/err")"
[[ "$(md5sum "$big/TEST.LOG" "$big/TEST.PAR")" == "$before" ]] || fail "the stop changed the files"
[[ "$(files_of "$big")" == "POWIATY.DAT TEST.LOG TEST.PAR " ]] ||
    fail "the stop wrote: $(files_of "$big")"

# --- a malformed number in the parameter file: run-time error 106 names the file and line --
bad="$work/bad"
mkdir -p "$bad"
cp "$root/data/POWIATY.DAT" "$bad/"
printf '%s\r\n' SP9TAL KZ JAN HOME FIELD "KF NADMOR" 10x20 JO90AB "" "" "" "" "" "" "" "" "" "" \
    0 FALSE >"$bad/TEST.PAR"
code="$(run_stop "$bad" TEST)"
[[ "$code" == 106 ]] || fail "a parameter file without a number ends with exit code $code"
# Where the system refuses real-time priority (an ordinary user) its notice comes first.
[[ "$(grep -v -e '^talmir: real-time priority is refused' -e '^a few ms late under load' "$work/err")" == \
   $'Runtime error 106\ntalmir: TEST.PAR: line 7: not a number: "10x20"' ]] ||
    fail "stderr of run-time error 106: $(cat "$work/err")"

# --- an unknown option, before the terminal is taken -------------------------------------
set +e
"$binary" --no-such-option >/dev/null 2>"$work/err"
code=$?
set -e
[[ "$code" == 2 ]] || fail "an unknown option ends with exit code $code"
grep -q '^talmir: unknown option --no-such-option' "$work/err" || fail "stderr: $(cat "$work/err")"

# --- a missing option value does not swallow the next option -----------------------------
set +e
(cd "$named" && "$binary" --com1 --tone none TEST >/dev/null 2>"$work/err")
code=$?
set -e
[[ "$code" == 2 ]] || fail "--com1 without a value ends with exit code $code"
grep -q '^talmir: the option --com1 needs a value, not the option --tone$' "$work/err" ||
    fail "stderr: $(cat "$work/err")"
[[ "$(files_of "$named")" == "POWIATY.DAT " ]] || fail "the refused options wrote: $(files_of "$named")"

# --- a contest name with a line end or a letter outside ASCII ----------------------------
for name in $'A\nB' $'\xC5\x81OD' $'K\xC3\xB3D'; do
    printf '%s' "$name" >"$work/name"
    code="$(run_stop "$named" "\"\$(cat '$work/name')\"")"
    [[ "$code" == 12 ]] || fail "the name $(od -An -c "$work/name") ends with exit code $code"
    grep -q '^talmir: the contest name "[A-Z?]*" is refused' "$work/err" ||
        fail "stderr for the name $(od -An -c "$work/name"): $(cat "$work/err")"
    [[ "$(files_of "$named")" == "POWIATY.DAT " ]] || fail "the stop wrote: $(files_of "$named")"
done

echo "PASS: each start-up stop has its own exit code and an English reason on stderr"
