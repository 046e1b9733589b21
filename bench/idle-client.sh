#!/usr/bin/env bash
# The installed client beside the bare Qt Widgets program (bench_bare_qt), each on a private Xvfb, with
# QT_XCB_GL_INTEGRATION unset (Qt's GLX support for the bare program; the client turns it off by itself)
# and set to none: resident memory, wake-ups per second (context switches of every thread) and CPU over a
# few idle seconds, at the sign-on page and signed on at the loopback servers (dev@example.test, typed
# with xdotool), and the time from launch to the first window and from Return to "sign in success". A
# private sound server runs as on a desktop (the client picks its audio back end by it); beside each
# client figure, the resident memory of Qt Multimedia, GStreamer and the devices module, loaded only when
# a room or the device test first needs them.
# usage: bash scripts/in-private-net.sh bash bench/idle-client.sh <bench build> [--json <file>]
#            [--installed <prefix>] [--smaps <folder>]
#        (after cmake --build <bench build> --target palvek palvek_test_server bench_bare_qt)
#   --json       the rows as Google Benchmark writes them (program "idle_client" of bench/goals.txt), from
#                the run with the GL variable unset, as on a desktop
#   --installed  a client installed before (cmake --install), to compare two builds in one run
#   --smaps      each measured process's /proc/<pid>/smaps kept there, to compare mapping by mapping
set -euo pipefail
build=$(cd "$1" && pwd)
shift
json= installed= smaps=
while [ $# -gt 0 ]; do
    case $1 in
    --json) json=$2 ;;
    --installed) installed=$(cd "$2" && pwd) ;;
    --smaps) smaps=$2 && mkdir -p "$smaps" ;;
    *) echo "unknown option $1" >&2 && exit 2 ;;
    esac
    shift 2
done
root=$(cd "$(dirname "$0")/.." && pwd)
idle_s=${IDLE_S:-8}
work=$(mktemp -d -t palvek-idle.XXXXXX)
prefix=${installed:-$work/install}
[ -n "$installed" ] || cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share/ostrelpalvek
cp "$root/resources/edition/palvek.alpha.ini" "$share/palvek.alpha.ini"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export PULSE_RUNTIME_PATH=$work/pulse PULSE_STATE_PATH=$work/pulse/state PULSE_SERVER=unix:$work/pulse/native
mkdir -p "$PULSE_RUNTIME_PATH"
printf 'autospawn = no\n' >"$work/pulse-client.conf"
export PULSE_CLIENTCONFIG=$work/pulse-client.conf
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --system=no --log-target=stderr \
    -L "module-null-sink sink_name=idle" -L "module-native-protocol-unix auth-anonymous=1" >"$work/pulse.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
display=:$((RANDOM % 500 + 300))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
sleep 1
openbox >/dev/null 2>&1 &
pids+=($!)
"$build/tests/palvek_test_server" --address 127.0.0.9 --ports 5228 \
    --data "$root/tests/servers/data/signOn.json" --content "$root/tests/servers/data/roomContent.json" \
    --dir "$share" >"$work/servers.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q '^fake manager server on' "$work/servers.log" && break; sleep 0.2; done

# Nanoseconds on a processor and context switches, summed over the process's threads.
sample() {
    local ns=0 switches=0 d t
    for d in /proc/"$1"/task/*; do
        read -r t _ <"$d/schedstat"
        ns=$((ns + t))
        switches=$((switches + $(awk '/ctxt_switches/ { n += $2 } END { print n }' "$d/status")))
    done
    echo "$ns $switches"
}
rows=()
# measure <label> <pid> [<row name>]: prints the figures; a named row of the run with the GL variable unset
# goes into the JSON rows.
measure() {
    local ns0 s0 ns1 s1 a b rss heavy
    read -r ns0 s0 < <(sample "$2")
    a=$(date +%s.%N)
    sleep "$idle_s"
    read -r ns1 s1 < <(sample "$2")
    b=$(date +%s.%N)
    rss=$(awk '/^Rss:/ { print $2 }' /proc/"$2"/smaps_rollup)
    heavy=$(awk '/^[0-9a-f]+-[0-9a-f]+ / { f = $6 } /^Rss:/ && f ~ /libQt5Multimedia|libgst|\/mediaservice\/|libpalvek_devices/ { n += $2 }
        END { print n + 0 }' /proc/"$2"/smaps)
    [ -z "$smaps" ] || cp /proc/"$2"/smaps "$smaps/$(echo "$1" | tr -c 'a-zA-Z0-9\n' '-').smaps"
    awk -v n="$1" -v r="$rss" -v h="$heavy" -v c=$((ns1 - ns0)) -v s=$((s1 - s0)) -v a="$a" -v b="$b" \
        'BEGIN { d = b - a; printf "%-32s %7.1f MB (Qt Multimedia, GStreamer %.1f MB) %7.1f wake-ups/s %6.3f %% of a core\n", n, r / 1024, h / 1024, s / d, 100 * c / 1e9 / d }'
    if [ -n "${3:-}" ] && [ "$gl" = unset ]; then
        rows+=("$(awk -v n="$3" -v r="$rss" -v h="$heavy" -v c=$((ns1 - ns0)) -v s=$((s1 - s0)) -v a="$a" -v b="$b" \
            'BEGIN { d = b - a; printf "{\"name\": \"%s\", \"run_name\": \"%s\", \"run_type\": \"iteration\", \"repetitions\": 1, \"iterations\": 1, \"real_time\": %.1f, \"cpu_time\": %.1f, \"time_unit\": \"ms\", \"resident_mb\": %.2f, \"multimedia_mb\": %.2f, \"wakeups_per_s\": %.2f, \"core\": %.6f}", n, n, 1000 * d, 1000 * d, r / 1024, h / 1024, s / d, c / 1e9 / d }')")
    fi
}
for gl in unset none; do
    if [ "$gl" = none ]; then export QT_XCB_GL_INTEGRATION=none; else unset QT_XCB_GL_INTEGRATION; fi
    "$build/bench/bench_bare_qt" >/dev/null 2>&1 &
    bare=$!
    sleep 4
    measure "bare Qt Widgets (GL variable $gl)" "$bare" BM_BareQtWidgets
    kill "$bare"
    wait "$bare" 2>/dev/null || true
    export HOME=$work/home-$gl
    mkdir -p "$HOME"
    start=$(date +%s.%N)
    "$prefix/bin/palvek" >"$work/client-$gl.log" 2>&1 &
    client=$!
    pids+=("$client")
    window=
    for _ in $(seq 400); do
        window=$(xdotool search --onlyvisible --pid "$client" 2>/dev/null | head -1 || true)
        [ -n "$window" ] && break
        sleep 0.025
    done
    echo "launch to the first window (GL variable $gl): $(echo "$(date +%s.%N) - $start" | bc) s"
    sleep 6
    measure "client, sign-on page (GL variable $gl)" "$client" BM_InstalledClientSignOnPage
    # The e-mail field has the focus on the sign-on page; Return asks for the password.
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    sleep 0.5
    xdotool type --delay 20 'dev@example.test'
    xdotool key Return
    sleep 1.5
    xdotool type --delay 20 'tr0ub4dor'
    start=$(date +%s.%N)
    xdotool key Return
    for _ in $(seq 400); do grep -rqs "sign in success" "$HOME" && break; sleep 0.01; done
    echo "Return to \"sign in success\" (GL variable $gl): $(echo "$(date +%s.%N) - $start" | bc) s"
    # The first sign-on's audio question.
    sleep 2
    xdotool key Escape
    sleep 6
    measure "client, signed on (GL variable $gl)" "$client" BM_InstalledClientSignedOn
    kill "$client"
    wait "$client" 2>/dev/null || true
done
if [ -n "$json" ]; then
    {
        printf '{"context": {"program": "idle-client.sh"}, "benchmarks": [\n'
        for i in "${!rows[@]}"; do
            [ "$i" -eq 0 ] || printf ',\n'
            printf '%s' "${rows[$i]}"
        done
        printf '\n]}\n'
    } >"$json"
fi
