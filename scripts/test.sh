#!/usr/bin/env bash
# Installs what is missing (the program's packages and the test tools), builds everything
# and runs every stage, each to its end whatever the others gave:
#   fuzz      every fuzz target for a few seconds on its seed corpus (skipped without libFuzzer)
#   asan      all tests under the address and undefined-behaviour sanitizers
#   tsan      the tests labelled "thread" (the tick thread against the foreground) under the
#             thread sanitizer
#   release   the tick thread's tests without sanitizers (their run-times make mlock do
#             nothing, so the locked stack is checked only here)
#   package   the Debian package built, installed into a throw-away root and run (skipped,
#             and said so, without the packaging tools)
#   leftovers nothing is left outside the build and work directories
# At the end a summary names the failures of every stage; the exit status is 1 if any failed.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh" --tests || exit 1
jobs="$(nproc)"
cd "$root"

# The tests' temporary files, tmux's sockets and what programs write under $HOME go to
# directories of this run, which must be empty at the end.
scratch="$root/build/test-tmp"
rm -rf "$scratch"
mkdir -p "$scratch/tmp" "$scratch/tmux" "$scratch/home"
export TMPDIR="$scratch/tmp" TMUX_TMPDIR="$scratch/tmux" HOME="$scratch/home"
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_RUNTIME_DIR
logs="$root/build/test-logs"
rm -rf "$logs"
mkdir -p "$logs"

# Shared memory: the audio library's database lies in /dev/shm whatever the environment says
# (libjack, opened by PortAudio); it is removed at the end when the run made it. Anything else
# new there of this user's is a leftover.
jack_db="/dev/shm/jack_db-$(id -u)"
jack_db_before=0
[[ -e "$jack_db" ]] && jack_db_before=1
shared_memory() { find /dev/shm -mindepth 1 -maxdepth 1 -user "$(id -u)" 2>/dev/null | sort; }
shared_memory >"$logs/shm-before"

failures=()
tests_run=0
tests_failed=0

# ctest_stage NAME CTEST-ARGUMENTS...: runs ctest, adds its counts and failed tests.
ctest_stage() {
    local name="$1"
    shift
    local log="$logs/$name.log" status=0
    ctest "$@" 2>&1 | tee "$log" || status=$?
    local line total failed
    line="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)"
    if [[ -z "$line" ]]; then
        failures+=("$name: ctest gave no summary (status $status)")
        return
    fi
    total="$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")"
    failed="$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")"
    tests_run=$((tests_run + total))
    tests_failed=$((tests_failed + failed))
    while IFS= read -r test; do
        failures+=("$name: $test")
    done < <(sed -n '/^The following tests FAILED:/,/^Errors while running/p' "$log" |
        grep -E '^[[:space:]]+[0-9]+ - ' | sed -E 's/^[[:space:]]+//')
    if ((status != 0 && failed == 0)); then
        failures+=("$name: ctest ended with status $status")
    fi
}

# step NAME COMMAND...: a build or a run that counts as failed when its status is not 0.
step() {
    local name="$1"
    shift
    "$@" 2>&1 | tee "$logs/$name.log"
    local status="${PIPESTATUS[0]}"
    ((status == 0)) || failures+=("$name: failed with status $status (log: build/test-logs/$name.log)")
    return "$status"
}

step fuzz "$root/scripts/fuzz.sh" --seconds 5

if step asan-build bash -c 'cmake --preset asan >/dev/null && cmake --build build/asan -j "$1"' _ "$jobs"; then
    ctest_stage asan --preset asan -j "$jobs"
fi

if step tsan-build bash -c 'cmake --preset tsan >/dev/null &&
        cmake --build build/tsan -j "$1" --target talmir_thread_tests' _ "$jobs"; then
    ctest_stage tsan --preset tsan -j "$jobs" -L thread
fi

if step release-build bash -c 'cmake --preset release >/dev/null &&
        cmake --build build/release -j "$1" --target talmir_thread_tests' _ "$jobs"; then
    ctest_stage release --preset release -j "$jobs" -R '^LiveTimerTest\.'
    # The test that the sanitizers skip must have run here.
    if grep -E 'TheTickThreadsStackIsLockedBeforeTheFirstTick' "$logs/release.log" |
        grep -q Skipped; then
        failures+=("release: TheTickThreadsStackIsLockedBeforeTheFirstTick was skipped")
    fi
fi

# The Debian package: exit code 77 is the script's skip, which it explains itself.
package_status=0
"$root/scripts/package-test.sh" 2>&1 | tee "$logs/package.log" || package_status=$?
[[ "$package_status" == 0 || "$package_status" == 77 ]] ||
    failures+=("package: failed with status $package_status (log: build/test-logs/package.log)")

# Nothing left behind.
((jack_db_before)) || rm -rf "$jack_db"
leftovers="$(find "$scratch" -mindepth 2 -maxdepth 3 2>/dev/null | sed "s|^$scratch/||")"
[[ -z "$leftovers" ]] || failures+=("leftovers: $(tr '\n' ' ' <<<"$leftovers")")
new_shm="$(shared_memory | comm -13 "$logs/shm-before" -)"
[[ -z "$new_shm" ]] || failures+=("leftovers in shared memory: $(tr '\n' ' ' <<<"$new_shm")")
rm -rf "$scratch"

echo
echo "=== scripts/test.sh: summary of all stages ==="
if ((${#failures[@]} == 0)); then
    echo "no failures"
else
    printf '  %s\n' "${failures[@]}"
fi
passed=$((tests_run - tests_failed))
percent=0
((tests_run > 0)) && percent=$((100 * passed / tests_run))
echo "$percent% tests passed, $tests_failed tests failed out of $tests_run (all stages)"
((${#failures[@]} == 0))
