#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need, when they are missing, and the
# npm tools of the tests (into tests/tools/node_modules, which git ignores).
# As root it runs apt-get; otherwise it prints the exact command to run and fails.
# Packages given as arguments are installed too (bench/install-bench-deps.sh).
set -euo pipefail

# The terminal emulators and ncurses-term (their terminfo entries) serve the key tests in real
# terminals. clang brings libFuzzer (its libclang-rt package, a recommended one) for the fuzz
# targets.
packages=(g++ cmake ninja-build pkg-config libncurses-dev libgtest-dev libgmock-dev
          libbenchmark-dev portaudio19-dev tmux sox multimon-ng chromium
          libhamlib-dev libhamlib-utils
          xvfb xterm rxvt-unicode xdotool xfonts-base fonts-dejavu-core
          stterm mlterm xfce4-terminal lxterminal kitty alacritty screen ncurses-term
          groff-base man-db clang strace "$@")

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
# node and npm for the test tools: Debian's packages only where the commands are missing (a
# node from elsewhere brings its own npm, which Debian's npm package would conflict with).
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        export DEBIAN_FRONTEND=noninteractive
        # Another install running at the same time holds the package lock: wait for it.
        apt-get -o DPkg::Lock::Timeout=300 update -qq
        apt-get -o DPkg::Lock::Timeout=300 install -y -qq "${missing[@]}"
    else
        echo "Missing packages: ${missing[*]}" >&2
        echo "Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
fi

# The strict ADIF reader that checks the program's ADIF exports, at a fixed version.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tools="$root/tests/tools"
tcadif_version=2.4.0
if ! grep -qs "\"version\": \"$tcadif_version\"" "$tools/node_modules/tcadif/package.json"; then
    # Without the registry the reader's tests say that they skip; the build goes on.
    npm install --prefix "$tools" --no-save --no-audit --no-fund --loglevel=error \
        "tcadif@$tcadif_version" >/dev/null ||
        echo "tcadif could not be installed: the tests that read ADIF files with it will skip" >&2
fi
