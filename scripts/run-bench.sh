#!/bin/bash
# Runs every benchmark program of a bench build, prints the goals of bench/goals.txt, then runs the rows of
# each missed goal once more alone (a loaded machine misses rows a quiet one meets) and prints both runs.
# usage: run-bench.sh <build folder>
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")/.." && pwd)
results=$build/results
rm -rf "$results"
mkdir -p "$results/again"
# The repetitions of a program's rows run interleaved in a random order: a ratio's two rows then meet the
# same load, not the load of two different moments of a shared machine.
for b in "$build"/bench/*_bench; do
    echo "== $b"
    # A program that fails leaves its goals without results, which the summary names; the others still run.
    "$b" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
        --benchmark_out="$results/$(basename "$b").json" --benchmark_out_format=json ||
        echo "== $b ended with status $?"
done
# The installed client's calls beside their bare codec rows, two clients on a private desktop and network.
echo "== bench/call-client.py"
bash "$here/scripts/in-private-net.sh" /usr/bin/python3 "$here/bench/call-client.py" --build "$build" \
    --out "$results/call-client" --json "$results/call_client.json" ||
    echo "== bench/call-client.py ended with status $?"
# The installed client's weight signed on, beside its sign-on page and the bare Qt program.
echo "== bench/idle-client.sh"
bash "$here/scripts/in-private-net.sh" bash "$here/bench/idle-client.sh" "$build" --json "$results/idle_client.json" ||
    echo "== bench/idle-client.sh ended with status $?"
"$build/bench/bench_summary" "$here/bench/goals.txt" "$results" --missed "$results/missed.txt"
[ -s "$results/missed.txt" ] || exit 0
echo
echo "== Missed goals, their rows run again alone"
while read -r number program filter; do
    echo "== $program $filter"
    # The installed client's rows come from a script run once, not from a program of the build.
    [ -x "$build/bench/$program" ] || { echo "== $program: not run again"; continue; }
    "$build/bench/$program" --benchmark_filter="$filter" --benchmark_repetitions=5 \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
        --benchmark_out="$results/again/goal-$number.json" --benchmark_out_format=json ||
        echo "== $program ended with status $?"
done <"$results/missed.txt"
"$build/bench/bench_summary" "$here/bench/goals.txt" "$results" --again "$results/again"
