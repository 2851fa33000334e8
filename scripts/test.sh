#!/usr/bin/env bash
# Builds everything and runs every test through ctest: once under the address and
# undefined-behaviour sanitizers (all tests), once under the thread sanitizer (the tests
# labelled "thread", which run the tick thread against the foreground). Before them, every
# fuzz target runs for a few seconds on its seed corpus; after them, the Debian package is
# built, installed into a throw-away root and run (skipped, and said so, without the
# packaging tools).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
jobs="$(nproc)"
cd "$root"
# Every fuzz target for a few seconds on its seed corpus (skipped without libFuzzer).
"$root/scripts/fuzz.sh" --seconds 5
cmake --preset asan >/dev/null
cmake --build build/asan -j "$jobs"
ctest --preset asan -j "$jobs"
cmake --preset tsan >/dev/null
cmake --build build/tsan -j "$jobs" --target talmir_thread_tests
ctest --preset tsan -j "$jobs" -L thread
# The Debian package: exit code 77 is the script's skip, which it explains itself.
package_code=0
"$root/scripts/package-test.sh" || package_code=$?
[[ "$package_code" == 0 || "$package_code" == 77 ]] || exit "$package_code"
