#!/usr/bin/env bash
# Runs the whole `make test` as a fresh two-core machine would: a fresh clone of the committed tree, two
# cores (taskset), no compiler cache, JOBS=2; then prints the wall time of each phase.
# Usage: scripts/two-core-test.sh [cores, default 0,1] [clone dir, default a new temporary one]
# The clone is kept (its build/test holds the logs); remove it when done.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cores=${1:-0,1}
work=${2:-$(mktemp -d /tmp/palvek-two-core.XXXXXX)}
jobs=$(awk -F, '{ n = 0; for (i = 1; i <= NF; i++) { if ($i ~ /-/) { split($i, r, "-"); n += r[2] - r[1] + 1 } else n++ } print n }' <<<"$cores")

git clone --quiet --no-hardlinks "$root" "$work/tree"
cd "$work/tree"
export CCACHE_DISABLE=1
now() { date +%s.%N; }
span() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%8.1f s  (%5.1f min)", b - a, (b - a) / 60 }'; }

t0=$(now)
taskset -c "$cores" make deps >"$work/deps.log" 2>&1
t1=$(now)
taskset -c "$cores" make -o deps test JOBS="$jobs" >"$work/test.log" 2>&1 || status=$?
t2=$(now)
status=${status:-0}

log=build/test/.ninja_log
# .ninja_log rows: start ms, end ms, mtime, output, hash. The sums are CPU-seconds of each kind of step;
# divided by the jobs they are the wall share of that kind.
read -r product tests other first last < <(awk -F'\t' '
    /^#/ { next }
    { d = ($2 - $1) / 1000
      if ($4 ~ /^tests\/.*\.o$/) t += d
      else if ($4 ~ /\.o$/) p += d
      else o += d
      if (first == "" || $1 < first) first = $1
      if ($2 > last) last = $2 }
    END { printf "%f %f %f %f %f\n", p, t, o, first / 1000, last / 1000 }' "$log")
build_wall=$(awk -v a="$first" -v b="$last" 'BEGIN { print b - a }')
ctest_wall=$(grep -a 'Total Test time (real)' "$work/test.log" | awk '{ print $(NF-1) }' | tail -1)
journey=$(grep -a -E 'Test +#[0-9]+: journey ' "$work/test.log" | grep -a -oE '[0-9.]+ sec' | tail -1 | awk '{ print $1 }')
configure=$(awk -v total="$(awk -v a="$t1" -v b="$t2" 'BEGIN { print b - a }')" -v b="$build_wall" \
    -v c="${ctest_wall:-0}" 'BEGIN { print total - b - c }')

printf 'two-core make test (cores %s, JOBS=%s, no ccache), clone %s\n' "$cores" "$jobs" "$work/tree"
printf '  deps (install-deps.sh)       %s\n' "$(span "$t0" "$t1")"
printf '  configure and the rest       %s\n' "$(span 0 "$configure")"
printf '  build                        %s\n' "$(span 0 "$build_wall")"
printf '    product objects            %s CPU, %s wall share\n' "$(span 0 "$product")" "$(span 0 "$(awk -v x="$product" -v j="$jobs" 'BEGIN { print x / j }')")"
printf '    test objects               %s CPU, %s wall share\n' "$(span 0 "$tests")" "$(span 0 "$(awk -v x="$tests" -v j="$jobs" 'BEGIN { print x / j }')")"
printf '    links and generators       %s CPU, %s wall share\n' "$(span 0 "$other")" "$(span 0 "$(awk -v x="$other" -v j="$jobs" 'BEGIN { print x / j }')")"
printf '  ctest                        %s\n' "$(span 0 "${ctest_wall:-0}")"
printf '    of which the journey       %s\n' "$(span 0 "${journey:-0}")"
printf '  whole make test              %s\n' "$(span "$t0" "$t2")"
grep -a -E 'tests passed|tests failed' "$work/test.log" | tail -1 || true
exit "$status"
