#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (address and undefined-behaviour sanitizers)
# and runs every target found (fuzz/NAME_fuzz.cpp), each on its seed corpus fuzz/corpus/NAME/
# (new inputs go to a scratch folder; the corpus in the repository is not changed).
#   scripts/fuzz.sh [--seconds N] [--parallel] [--keep DIR] [TARGET...]
#     --seconds N   run time of each target (default 5)
#     --parallel    run the targets at the same time instead of one after the other
#     --keep DIR    keep each target's log and new inputs under DIR
# Where clang or its libFuzzer run-time is missing, it says so and exits 0 (skipped).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds=5
parallel=0
keep=""
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds="$2"; shift 2 ;;
        --parallel) parallel=1; shift ;;
        --keep) keep="$2"; shift 2 ;;
        *) targets+=("$1"); shift ;;
    esac
done

# Leaks inside third-party libraries are known and listed there.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cxx="${FUZZ_CXX:-clang++}"
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }\n' \
    >"$probe/probe.cpp"
if ! command -v "$cxx" >/dev/null 2>&1 ||
    ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" \
        >/dev/null 2>&1; then
    echo "SKIPPED: fuzz targets: $cxx with libFuzzer is not available"
    exit 0
fi

build="$root/build/fuzz"
# Warnings are errors here as in the other builds of the test script.
CXX="$cxx" cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTALMIR_WERROR=ON -DTALMIR_BUILD_FUZZ=ON -DTALMIR_BUILD_TESTS=OFF -DTALMIR_BUILD_BENCH=OFF \
    >/dev/null
if ! cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" >"$probe/build.log" 2>&1; then
    tail -40 "$probe/build.log"
    echo "FAIL: the fuzz targets did not build"
    exit 1
fi

if [ ${#targets[@]} -eq 0 ]; then
    for source in "$root"/fuzz/*_fuzz.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi

out="${keep:-$probe/runs}"
mkdir -p "$out"
run_target() {
    local name="$1" corpus="$root/fuzz/corpus/${1%_fuzz}"
    mkdir -p "$out/$name.new"
    local seeds=()
    [ -d "$corpus" ] && seeds=("$corpus")
    "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$out/$name-" "$out/$name.new" "${seeds[@]}" >"$out/$name.log" 2>&1
}

failed=0
if [ "$parallel" -eq 1 ]; then
    pids=()
    for name in "${targets[@]}"; do
        run_target "$name" &
        pids+=($!)
    done
    for i in "${!targets[@]}"; do
        wait "${pids[$i]}" || echo "${targets[$i]}" >>"$out/failed"
    done
else
    for name in "${targets[@]}"; do
        run_target "$name" || echo "$name" >>"$out/failed"
    done
fi

passed=0
for name in "${targets[@]}"; do
    runs="$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)/\1/p' "$out/$name.log" | tail -1)"
    if [ -f "$out/failed" ] && grep -qx "$name" "$out/failed"; then
        echo "FAIL: $name after ${runs:-?} runs; its log:"
        tail -40 "$out/$name.log"
        failed=$((failed + 1))
    else
        echo "ok: $name, ${runs:-?} runs in ${seconds} s, no finding"
        passed=$((passed + 1))
    fi
done
echo "fuzz targets: $passed without a finding, $failed with one"
[ "$failed" -eq 0 ]
