#!/usr/bin/env bash
# Builds the program and starts it on the bundled demo data in ./demo: without a contest
# name it opens the contest DEMO, made from the sample contest in data/sample the first time,
# so that the first screen is a working log. The demo never keys a real transmitter: every
# serial and parallel port (COM1..COM4, LPT1..LPT3) is mapped to a recording file in the demo
# directory, keying-COM1.txt and so on, unless a port option (--com1 DEV ... --lpt3 DEV)
# names its device; DEMO keys COM1. Extra arguments go to the program, for example another
# contest name: scripts/demo.sh TEST.
#   TALMIR_DEMO_DIR     the demo directory (default: ./demo in the project)
#   TALMIR_DEMO_BINARY  a program already built (default: build it in build/program, with
#                       only the packages the program needs)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
demo="${TALMIR_DEMO_DIR:-$root/demo}"
binary="${TALMIR_DEMO_BINARY:-}"
if [[ -z "$binary" ]]; then
    "$root/scripts/install-deps.sh"
    cmake --preset program -S "$root" >/dev/null
    cmake --build "$root/build/program" --target talmir
    binary="$root/build/program/src/talmir"
fi
binary="$(readlink -f "$binary")"
mkdir -p "$demo"
demo="$(cd "$demo" && pwd)"
cp -n "$root/data/POWIATY.DAT" "$demo/" 2>/dev/null || true

# The options that take a value as the next argument, as --help lists them.
declare -A takes_value=()
while read -r option; do
    takes_value[$option]=1
done < <("$binary" --help | sed -nE 's/^  --([a-z0-9-]+) [A-Z].*/\1/p')
for port in com1 com2 com3 com4 lpt1 lpt2 lpt3; do takes_value[$port]=1; done

# The ports the arguments leave unnamed are mapped to recordings; an argument that is no
# option nor an option's value is the contest's name.
declare -A named=()
contest_named=0
expect_value=0
after_options=0
for argument in "$@"; do
    if ((expect_value)); then
        expect_value=0
    elif ((after_options)) || [[ "$argument" != -* ]]; then
        contest_named=1
    elif [[ "$argument" == "--" ]]; then
        after_options=1
    elif [[ "$argument" =~ ^--([a-z0-9-]+)(=.*)?$ ]]; then
        option="${BASH_REMATCH[1]}"
        inline_value="${BASH_REMATCH[2]}"
        [[ "$option" =~ ^(com[1-4]|lpt[1-3])$ ]] && named[$option]=1
        # These run no contest.
        [[ "$option" =~ ^(list-ports|help|version|key-test|summary)$ ]] && contest_named=1
        [[ -z "$inline_value" && -n "${takes_value[$option]:-}" ]] && expect_value=1
    fi
done

# The ready demo contest: the sample contest's station, messages and log, keying COM1
# (register 3FCh, 1020). Made once; what the demo logs stays in it.
contest=()
if ((!contest_named)); then
    contest=(DEMO)
    if [[ ! -e "$demo/DEMO.PAR" ]]; then
        sed '7s/^[0-9]*/1020/' "$root/data/sample/SAMPLE.PAR" >"$demo/DEMO.PAR"
        cp "$root/data/sample/SAMPLE.LOG" "$demo/DEMO.LOG"
    fi
fi
ports=()
recorded=()
for port in com1 com2 com3 com4 lpt1 lpt2 lpt3; do
    if [[ -z "${named[$port]:-}" ]]; then
        ports+=("--$port" "record:$demo/keying-${port^^}.txt")
        recorded+=("${port^^}")
    fi
done

say_where() {
    echo "Demo: the keying of ${recorded[*]:-no port} is recorded, not sent, in"
    echo "      $demo/keying-<PORT>.txt"
    echo "      (one line per change of a line: '12.345678 COM1 DTR 1' is key down)."
    if ((${#named[@]} > 0)); then
        echo "      The ports named on the command line key their real devices."
    fi
}
say_where
cd "$demo"
status=0
"$binary" "${ports[@]}" "$@" "${contest[@]}" || status=$?
say_where
exit "$status"
