#!/usr/bin/env bash
# Builds everything and runs every test through ctest: once under the address and
# undefined-behaviour sanitizers (all tests), once under the thread sanitizer (the tests
# labelled "thread", which run the tick thread against the foreground). Before them, the
# include edges are checked and every fuzz target runs for a few seconds on its seed corpus.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
jobs="$(nproc)"
cd "$root"
# The include edges of src/ against the layer tables of docs/architecture.md.
python3 "$root/scripts/check-includes.py" "$root"
# Every fuzz target for a few seconds on its seed corpus (skipped without libFuzzer).
"$root/scripts/fuzz.sh" --seconds 5
cmake --preset asan >/dev/null
cmake --build build/asan -j "$jobs"
ctest --preset asan -j "$jobs"
cmake --preset tsan >/dev/null
cmake --build build/tsan -j "$jobs" --target talmir_thread_tests
ctest --preset tsan -j "$jobs" -L thread
