#!/usr/bin/env bash
# cmake --install into a temporary prefix puts the program in bin/, the manual page in
# share/man/man1/ and the sample county file and console keymap in share/talmir/; the
# installed program answers --help from the PATH and man finds its page. Started in an
# empty directory, it stops with exit code 10 and says on stderr where the installed sample
# of the build's own prefix is.
#   $1  the build directory
#   $2  the project root
set -euo pipefail

build="$(readlink -f "$1")"
root="$(readlink -f "$2")"
prefix="$(mktemp -d)"
# tmux's socket lies in a directory of the test's own (kill-server leaves the socket file).
export TMUX_TMPDIR="$(mktemp -d)"
socket="talmir-install-$$-$RANDOM"
cleanup() {
    tmux -L "$socket" kill-server >/dev/null 2>&1 || true
    rm -rf "$prefix" "$TMUX_TMPDIR"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
for file in bin/talmir share/man/man1/talmir.1 share/talmir/POWIATY.DAT \
    share/talmir/linux-console.keymap; do
    [[ -f "$prefix/$file" ]] || fail "$file is not installed"
done
[[ -x "$prefix/bin/talmir" ]] || fail "bin/talmir is not executable"
cmp -s "$root/data/POWIATY.DAT" "$prefix/share/talmir/POWIATY.DAT" ||
    fail "the installed POWIATY.DAT differs from data/POWIATY.DAT"

help="$(PATH="$prefix/bin:$PATH" talmir --help)" || fail "talmir --help from the PATH failed"
grep -q '^Usage: talmir' <<<"$help" || fail "talmir --help printed: $help"

if command -v man >/dev/null 2>&1; then
    page="$(MANPATH="$prefix/share/man" MANWIDTH=80 man talmir 2>&1 | col -b)" ||
        fail "man talmir failed: $page"
    grep -q '^TALMIR(1)' <<<"$page" || fail "man talmir shows: $(head -3 <<<"$page")"
else
    echo "note: man is not installed; the page was not opened through man"
fi

# The stop in a directory without the county file: it needs a terminal.
if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIPPED (in part): tmux is not installed, the stop without POWIATY.DAT is not run"
    exit 0
fi
configured="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")"
empty="$prefix/contest"
mkdir -p "$empty"
tmux -L "$socket" -f /dev/null new-session -d -s main -x 80 -y 25 -c "$empty" \
    "PATH='$prefix/bin:$PATH' talmir TEST 2>'$prefix/stderr.txt'; echo \$? >'$prefix/code'; sleep 30"
for _ in $(seq 1 100); do
    [[ -s "$prefix/code" ]] && break
    sleep 0.05
done
[[ -s "$prefix/code" ]] || fail "talmir did not stop without POWIATY.DAT"
[[ "$(cat "$prefix/code")" == 10 ]] || fail "the stop ended with exit code $(cat "$prefix/code")"
grep -qF "The installed sample is $configured/share/talmir/POWIATY.DAT" "$prefix/stderr.txt" ||
    fail "stderr does not name the installed sample: $(cat "$prefix/stderr.txt")"
[[ -z "$(ls -A "$empty")" ]] || fail "the stop wrote files: $(ls -A "$empty")"

echo "PASS: installed files, talmir --help from the PATH, man talmir, the stop names the sample"
