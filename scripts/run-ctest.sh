#!/usr/bin/env bash
# ctest over a build tree with the sanitizer settings every run uses.
# Usage: run-ctest.sh <build dir> [jobs] [more ctest arguments, e.g. -R <regex>]
set -euo pipefail
build=$1
shift
jobs=${1:-$(nproc)}
[ $# -gt 0 ] && shift
root=$(cd "$(dirname "$0")/.." && pwd)
# intercept_tls_get_addr=0: with glibc 2.36, GCC 12's leak checker can crash at exit while it walks the
# dynamic TLS blocks of the Qt plugins ("Tracer caught signal 11"); leaks are still found without it.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
# A test that fails is run once more, and only a second failure fails the run: the real-time tests (audio
# through a real sound server, megabytes over loopback TLS under the sanitizers) can miss a deadline while
# every core is busy with other tests. The first failure's output stays in the log above the second run.
exec ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300 --repeat until-pass:2 "$@"
