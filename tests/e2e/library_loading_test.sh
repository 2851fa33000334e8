#!/usr/bin/env bash
# End to end: the rig-control and sound libraries are opened only when they are used. The
# binary does not name them among the libraries the system loads with it; --version, --help
# and a contest on the main screen with the side-tone off never load them (the dynamic
# loader's own trace, LD_DEBUG, is what this reads); rig control and the sound card load
# theirs when asked for. A rig-control library that cannot be loaded is named with the
# loader's reason.
#   $1  the talmir binary
#   $2  the project root (for data/POWIATY.DAT)
set -euo pipefail

binary="$(readlink -f "$1")"
root="$(readlink -f "$2")"

source "$root/tests/e2e/program_session.sh"

if ! command -v readelf >/dev/null 2>&1; then
    echo "SKIPPED: readelf (Debian package binutils) is not installed"
    exit 77
fi

lazy='libhamlib|libportaudio'
needed="$(readelf -d "$binary" | grep NEEDED || true)"
if grep -Eq "$lazy" <<<"$needed"; then
    fail "the binary is linked with a library it should open at its first use: $needed"
fi

# The libraries the loader opened, from its trace in $work/trace.*.
opened() { cat "$work"/trace.* 2>/dev/null | sed -n 's/.*calling init: \(.*\)/\1/p'; }

for option in --version --help; do
    rm -f "$work"/trace.*
    LD_DEBUG=files LD_DEBUG_OUTPUT="$work/trace" "$binary" "$option" >/dev/null
    [[ -n "$(opened)" ]] || fail "no loader trace for $option"
    if opened | grep -Eq "$lazy"; then
        fail "$option loaded: $(opened | grep -E "$lazy")"
    fi
done

cp "$root/data/POWIATY.DAT" "$work/POWIATY.DAT"
printf '%s\r\n' SP9XYZ 599 OPERATOR HOME FIELD KSO 0 KN09XX "CQ TEST" \
    "" "" "" "" "" "" "" "" "" 0 FALSE >"$work/TEST.PAR"

# run_contest OPTIONS...: the contest on its main screen, then the regular end.
run_contest() {
    rm -f "$work"/trace.* "$work/exit-code"
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
        "LD_DEBUG=files LD_DEBUG_OUTPUT='$work/trace' '$binary' $no_machine_ports $* TEST; echo \$? > '$work/exit-code'"
    leave_help
    wait_for " CZAS OK? "
    send_keys Escape
    wait_until_gone " CZAS OK? "
    quit_program
    tmux -L "$socket" kill-session -t main 2>/dev/null || true
}

run_contest --tone none
if opened | grep -Eq "$lazy"; then
    fail "the main screen with the side-tone off loaded: $(opened | grep -E "$lazy")"
fi

if "$binary" --help | grep -q -- '--rigctld HOST'; then
    # Nothing answers on port 9 of the loopback: the radio is "RIG ?", but its library is in.
    run_contest --tone none --rigctld 127.0.0.1:9
    opened | grep -q libhamlib || fail "rig control did not load the rig-control library"
    if opened | grep -q libportaudio; then
        fail "rig control loaded the sound library"
    fi

    # A rig-control library that cannot be loaded (here an empty file found first): the
    # start is refused with the loader's reason and what to install.
    hamlib_file="$(grep -ao 'libhamlib\.so\.[0-9]*' "$binary" | head -n 1)"
    mkdir "$work/broken"
    : >"$work/broken/$hamlib_file"
    rm -f "$work/exit-code"
    tmux -L "$socket" new-session -d -s main -x 80 -y 25 -c "$work" \
        "LD_LIBRARY_PATH='$work/broken' '$binary' --tone none --rigctld 127.0.0.1:9 TEST \
         2>'$work/stderr'; echo \$? > '$work/exit-code'"
    code="$(wait_for_exit)"
    [[ "$code" != 0 ]] || fail "a rig-control library that cannot be loaded was not refused"
    grep -qF "$hamlib_file: file too short; install the rig-control library" "$work/stderr" ||
        fail "the refusal does not give the loader's reason: $(cat "$work/stderr")"
    tmux -L "$socket" kill-session -t main 2>/dev/null || true
fi

# A build with the sound card names its library's file.
if grep -aq 'libportaudio\.so' "$binary"; then
    # Whether a sound card opens or not, asking for one loads the library.
    run_contest --tone audio
    opened | grep -q libportaudio || fail "the sound card did not load the sound library"
fi
echo "PASS"
