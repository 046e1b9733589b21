#!/usr/bin/env bash
# Runs libFuzzer targets of a `make fuzz` tree for a while each, a few at a time, in a private network.
# Usage: run-fuzzers.sh <build dir> <seconds per target> <targets at once> [target names...]
# Without names every target of fuzz/ runs. Each run starts from a copy of the target's seeds (and of the
# corpora it also replays), so the seed folders keep only what was chosen for them; what a run found, its
# log and the inputs it added stay under <build dir>/fuzz-runs/<target>/. The script fails when a run
# did not end clean, and names it.
set -euo pipefail
if [ -z "${PALVEK_FUZZ_RUNS_WRAPPED:-}" ]; then
    export PALVEK_FUZZ_RUNS_WRAPPED=1
    exec bash "$(dirname "$0")/in-private-net.sh" bash "$0" "$@"
fi
build=$(cd "$1" && pwd)
seconds=$2
jobs=$3
shift 3
root=$(cd "$(dirname "$0")/.." && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for src in "$root"/fuzz/*_fuzz.cpp; do
        name=$(basename "$src" _fuzz.cpp)
        targets+=("$name")
    done
fi
runs="$build/fuzz-runs"
mkdir -p "$runs"
# The leak checker of the sanitized runs, as the suite has it (scripts/run-ctest.sh).
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

# The seed folders a target replays in the test build (fuzz/CMakeLists.txt names the shared ones).
seed_dirs() {
    local name=$1
    [ -d "$root/fuzz/corpus/$name" ] && echo "$root/fuzz/corpus/$name"
    sed -n "s/^set(fuzz_more_corpora_$name \(.*\))$/\1/p" "$root/fuzz/CMakeLists.txt" | tr ' ' '\n' |
        while read -r more; do [ -n "$more" ] && echo "$root/fuzz/corpus/$more"; done
}

run_one() {
    local name=$1
    local exe="$build/fuzz/${name}_fuzz"
    local dir="$runs/$name"
    rm -rf "$dir"
    mkdir -p "$dir/corpus" "$dir/found"
    while read -r seeds; do
        cp -r "$seeds"/. "$dir/corpus/"
    done < <(seed_dirs "$name")
    if "$exe" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$dir/found/" "$dir/corpus" >"$dir/log" 2>&1; then
        echo "clean  $name ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log" | grep -o '[0-9]*$') inputs)"
    else
        echo "FAILED $name: see $dir/log and $dir/found/"
        return 1
    fi
}

failed=0
running=0
for name in "${targets[@]}"; do
    if [ ! -x "$build/fuzz/${name}_fuzz" ]; then
        echo "FAILED $name: not built in $build (make fuzz)"
        failed=1
        continue
    fi
    run_one "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
exit $failed
