#!/usr/bin/env bash
# Builds the Debian package from a copy of the tree (dpkg-buildpackage -us -uc -b), checks it
# with lintian (no error allowed) and dpkg-deb (the run-time libraries opened with dlopen are
# Recommends, not Depends), installs it into a throw-away root (dpkg -x) and runs the
# installed program from there: --version, --help, man -l on its page, a --summary of a small
# contest with the packaged county file, and, where tmux is installed, a start in a
# detached terminal up to the log window and a regular quit. Nothing is left behind.
# Exit code 77 (skipped) with a message where the packaging tools are missing.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
for tool in dpkg-buildpackage dh lintian dpkg-deb; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: the Debian package is not built: $tool is missing" \
             "(apt-get install dpkg-dev debhelper lintian)"
        exit 77
    fi
done

scratch="$(mktemp -d)"
socket="talmir-package-$$-$RANDOM"
# The package tools' temporary files (lintian's among them) and tmux's socket lie in the
# scratch folder too, so that nothing stays behind.
mkdir "$scratch/tmp" "$scratch/tmux"
export TMPDIR="$scratch/tmp" TMUX_TMPDIR="$scratch/tmux"
cleanup() {
    tmux -L "$socket" kill-server >/dev/null 2>&1 || true
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# The tree as git has it, uncommitted changes included, without build output or the npm
# tools; outside a git work tree, the tree without those.
mkdir "$scratch/talmir"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$root" && git ls-files -co --exclude-standard -z) | (cd "$root" && tar --null -cf - -T -) |
        tar -xf - -C "$scratch/talmir"
else
    tar -cf - -C "$root" --exclude=./build --exclude=./demo --exclude=./tests/tools/node_modules \
        --exclude='./obj-*' . | tar -xf - -C "$scratch/talmir"
fi
(cd "$scratch/talmir" && dpkg-buildpackage -us -uc -b >"$scratch/build.log" 2>&1) ||
    fail "dpkg-buildpackage failed:
$(tail -30 "$scratch/build.log")"
deb="$(ls "$scratch"/talmir_*.deb)"
[[ -f "$deb" ]] || fail "no talmir_*.deb was built"

# lintian: warnings are shown, an error fails.
lintian_out="$(lintian --fail-on error "$scratch"/talmir_*.changes 2>&1 | grep -v 'running with root privileges')" ||
    fail "lintian found errors:
$lintian_out"
[[ -z "$lintian_out" ]] || echo "lintian: $lintian_out"

fields="$(dpkg-deb -f "$deb" Depends Recommends)"
grep -q '^Recommends:.*libhamlib4' <<<"$fields" || fail "hamlib is not recommended: $fields"
grep -q '^Recommends:.*libportaudio2' <<<"$fields" || fail "PortAudio is not recommended: $fields"
grep '^Depends:' <<<"$fields" | grep -qE 'hamlib|portaudio' &&
    fail "a library opened at run time is a dependency: $fields"

# The throw-away root.
installed="$scratch/root"
dpkg -x "$deb" "$installed"
for file in usr/bin/talmir usr/share/man/man1/talmir.1.gz usr/share/talmir/POWIATY.DAT \
    usr/share/talmir/linux-console.keymap usr/share/doc/talmir/README.md.gz \
    usr/share/doc/talmir/changelog.gz usr/share/doc/talmir/copyright \
    etc/security/limits.d/talmir.conf; do
    [[ -f "$installed/$file" ]] || fail "the package does not install /$file"
done
grep -qE '^@audio +- +rtprio +[0-9]+' "$installed/etc/security/limits.d/talmir.conf" ||
    fail "the limits file gives group audio no real-time priority"
program="$installed/usr/bin/talmir"

version="$(LC_ALL=C.UTF-8 "$program" --version)" || fail "talmir --version failed"
[[ "$version" == "TALMIR ver 1.5ß" ]] || fail "talmir --version printed: $version"
help="$("$program" --help)" || fail "talmir --help failed"
grep -q '^Usage: talmir' <<<"$help" || fail "talmir --help printed: $help"
if command -v man >/dev/null 2>&1; then
    page="$(MANWIDTH=80 man -l "$installed/usr/share/man/man1/talmir.1.gz" 2>&1 | col -b)" ||
        fail "man -l failed: $page"
    grep -q '^TALMIR(1)' <<<"$page" || fail "man -l shows: $(head -3 <<<"$page")"
else
    echo "note: man is not installed; the installed page was not opened"
fi

# A contest with the packaged county file, summed up without a terminal.
contest="$scratch/contest"
mkdir "$contest"
cp "$installed/usr/share/talmir/POWIATY.DAT" "$contest/"
{
    printf 'SP9TAL\r\nKR\r\nJAN\r\nHOME\r\nFIELD\r\nKF NADMOR\r\n1020\r\nJO90AB\r\n'
    printf 'MSG\r\n%.0s' 1 2 3 4 5 6 7 8 9 10
    printf '0\r\nFALSE\r\n'
} >"$contest/TEST.PAR"
: >"$contest/TEST.LOG"
summary="$(cd "$contest" && "$program" --summary TEST 2>&1)" || fail "talmir --summary failed: $summary"
[[ -s "$contest/TEST.HTML" ]] || fail "talmir --summary wrote no TEST.HTML"

# A start in a detached terminal: the help pages, the time confirmation, the log window,
# and the quit.
if ! command -v tmux >/dev/null 2>&1; then
    echo "PASS (in part): package built, lintian, installed and run; tmux is missing, no start"
    exit 0
fi
screen() { tmux -L "$socket" capture-pane -p -t main; }
wait_for() {
    for _ in $(seq 1 300); do
        screen 2>/dev/null | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    fail "the installed program's screen never showed: $1
$(screen 2>/dev/null)"
}
tmux -L "$socket" -f /dev/null new-session -d -s main -x 80 -y 25 -c "$contest" \
    "'$program' --com1 none --com2 none --com3 none --com4 none --lpt1 none --lpt2 none --lpt3 none --tone none TEST; echo \$? >'$scratch/code'"
wait_for " P O M O C "
tmux -L "$socket" send-keys -t main Escape
wait_for " CZAS OK? "
tmux -L "$socket" send-keys -t main Escape
wait_for "P L I K   :   TEST"
tmux -L "$socket" send-keys -t main M-x
wait_for "Jestes pewien ? (T/N)"
tmux -L "$socket" send-keys -t main T
for _ in $(seq 1 300); do
    [[ -s "$scratch/code" ]] && break
    sleep 0.1
done
[[ "$(cat "$scratch/code" 2>/dev/null)" == 0 ]] ||
    fail "the installed program ended with: $(cat "$scratch/code" 2>/dev/null)"

echo "PASS: package built, lintian without errors, installed into a throw-away root, run"
