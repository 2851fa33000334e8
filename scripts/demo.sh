#!/usr/bin/env bash
# Builds the program and starts it on the bundled demo data in ./demo. The demo never keys a
# real transmitter: every serial and parallel port (COM1..COM4, LPT1..LPT3) is mapped to a
# recording file in the demo directory, keying-COM1.txt and so on, unless a port option
# (--com1 DEV ... --lpt3 DEV) names its device. Extra arguments go to the program, for
# example a contest name: scripts/demo.sh DEMO.
#   TALMIR_DEMO_DIR     the demo directory (default: ./demo in the project)
#   TALMIR_DEMO_BINARY  a program already built (default: build it in build/release)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
demo="${TALMIR_DEMO_DIR:-$root/demo}"
binary="${TALMIR_DEMO_BINARY:-}"
if [[ -z "$binary" ]]; then
    "$root/scripts/install-deps.sh"
    cmake --preset release -S "$root" >/dev/null
    cmake --build "$root/build/release" --target talmir
    binary="$root/build/release/src/talmir"
fi
binary="$(readlink -f "$binary")"
mkdir -p "$demo"
demo="$(cd "$demo" && pwd)"
cp -n "$root/data/POWIATY.DAT" "$demo/" 2>/dev/null || true

# The ports the arguments leave unnamed are mapped to recordings.
declare -A named=()
for argument in "$@"; do
    [[ "$argument" == "--" ]] && break
    if [[ "$argument" =~ ^--(com[1-4]|lpt[1-3])(=.*)?$ ]]; then
        named[${BASH_REMATCH[1]}]=1
    fi
done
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
"$binary" "${ports[@]}" "$@" || status=$?
say_where
exit "$status"
