#!/usr/bin/env bash
# Installs the Debian packages that are missing:
#   scripts/install-deps.sh            what the program needs to build and run
#   scripts/install-deps.sh --tests    that and the test tools, and the tests' npm reader
#                                      (into tests/tools/node_modules, which git ignores)
# Packages given as further arguments are installed too (bench/install-bench-deps.sh).
# As root it runs apt-get; otherwise it prints the exact command to run and fails.
set -euo pipefail

tests=0
extra=()
for argument in "$@"; do
    if [[ "$argument" == --tests ]]; then
        tests=1
    else
        extra+=("$argument")
    fi
done

# The program: compiler, build tools, the terminal, rig-control and sound libraries, and
# man-db (with groff-base) for its manual page.
packages=(g++ cmake ninja-build pkg-config libncurses-dev portaudio19-dev libhamlib-dev
          groff-base man-db)
# The tests: the unit-test and benchmark libraries; tmux for the end-to-end tests; sox and
# multimon-ng for the side-tone's decoder; rigctld from libhamlib-utils; the terminal
# emulators, Xvfb and xdotool for the key tests in real terminals (ncurses-term holds their
# terminfo entries); chromium for the summary page; kbd for the console keymap; clang brings
# libFuzzer (its libclang-rt package, a recommended one) for the fuzz targets; strace stops a
# start between two renames for the frequency file test; python3 runs the include check, and
# with trustedqsl's library reads the Cabrillo logs back; dpkg-dev, debhelper and lintian build
# and check the Debian package (scripts/package-test.sh).
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev tmux sox multimon-ng libhamlib-utils
               xvfb xterm rxvt-unicode xdotool xfonts-base fonts-dejavu-core
               stterm mlterm xfce4-terminal lxterminal kitty alacritty konsole screen ncurses-term
               chromium kbd clang strace
               trustedqsl python3 dpkg-dev debhelper lintian)
((tests)) && packages+=("${test_packages[@]}")
packages+=("${extra[@]}")

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
# node and npm for the tests' reader: Debian's packages only where the commands are missing
# (a node from elsewhere brings its own npm, which Debian's npm package would conflict with).
if ((tests)); then
    command -v node >/dev/null 2>&1 || missing+=(nodejs)
    command -v npm >/dev/null 2>&1 || missing+=(npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
        export DEBIAN_FRONTEND=noninteractive
        # Another install running at the same time holds the package lock: wait for it.
        apt-get -o DPkg::Lock::Timeout=300 update -qq
        apt-get -o DPkg::Lock::Timeout=300 install -y -qq "${missing[@]}"
    else
        echo "Missing packages: ${missing[*]}" >&2
        if command -v sudo >/dev/null 2>&1; then
            echo "Install them with:" >&2
            echo "  sudo apt-get install -y ${missing[*]}" >&2
        else
            echo "Install them as root (there is no sudo here), with:" >&2
            echo "  apt-get install -y ${missing[*]}" >&2
        fi
        exit 1
    fi
fi
((tests)) || exit 0

# The readers that check the program's files, at fixed versions: two independent ADIF
# parsers (tcadif, strict, and adif-parser-ts) and a Cabrillo parser (cabrillo).
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tools="$root/tests/tools"
npm_tools=(tcadif@2.4.0 adif-parser-ts@0.7.7 cabrillo@0.1.0)
stale=0
for tool in "${npm_tools[@]}"; do
    grep -qs "\"version\": \"${tool#*@}\"" "$tools/node_modules/${tool%@*}/package.json" || stale=1
done
if [ "$stale" -eq 1 ]; then
    # Without the registry the readers' tests say that they skip; the build goes on. All are
    # installed in one go, as npm drops from node_modules what a run does not name.
    timeout 60 npm install --prefix "$tools" --no-save --no-audit --no-fund --loglevel=silent \
        --fetch-retries=0 --fetch-timeout=15000 "${npm_tools[@]}" >/dev/null 2>&1 ||
        echo "${npm_tools[*]} could not be installed from npm: the tests that read files with them will skip" >&2
fi
