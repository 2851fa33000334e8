#!/usr/bin/env bash
# Builds everything and runs every test through ctest: once under the address and
# undefined-behaviour sanitizers (all tests), once under the thread sanitizer (the tests
# labelled "thread", which run the tick thread against the foreground).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
jobs="$(nproc)"
cd "$root"
cmake --preset asan >/dev/null
cmake --build build/asan -j "$jobs"
ctest --preset asan -j "$jobs"
cmake --preset tsan >/dev/null
cmake --build build/tsan -j "$jobs" --target talmir_thread_tests
ctest --preset tsan -j "$jobs" -L thread
