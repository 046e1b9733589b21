#!/usr/bin/env bash
# The client of the build tree on its sign-on page, with a sound server as on a desktop: once the audio
# thread has chosen its back end, the manager link has started and the device lists of the start-up
# refresh have come, no library of Qt Multimedia or GStreamer and not the devices module is mapped.
# First, every symbol the devices module takes from the client is one the executable exports, so the
# module loads when a room first needs it.
# usage: signOnMappings.sh <build tree>
set -euo pipefail
build=$(cd "$1" && pwd)
exe=$build/bin/palvek
module=$build/lib/ostrelpalvek/libpalvek_devices.so
work=$(mktemp -d "${PALVEK_TEST_TMP:-/tmp}/sign-on-mappings.XXXXXX")
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# Waits up to 30 s for a condition, polling.
waitFor() {
    for _ in $(seq 600); do
        if eval "$1"; then return 0; fi
        sleep 0.05
    done
    return 1
}

# The module's symbols against the executable's and its own libraries'.
nm -D --undefined-only "$module" | awk '{ print $2 }' | sed 's/@.*//' | sort -u >"$work/wanted"
{
    nm -D --defined-only "$exe" | awk '{ print $3 }'
    for lib in $(ldd "$module" | awk '/=>/ { print $3 }'); do nm -D --defined-only "$lib" | awk '{ print $3 }'; done
} | sed 's/@.*//' | sort -u >"$work/given"
missing=$(comm -23 "$work/wanted" "$work/given" | grep -v '^_ITM_\|^__gmon_start__$\|^_Jv_RegisterClasses$' || true)
[ -z "$missing" ] || fail "the devices module needs what the client does not export: $(echo "$missing" | head -20 | c++filt)"
grep -q 'linkedMediaDevices' "$work/wanted" && fail "the module takes its devices from the executable"

export HOME=$work/home QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$work/pulse"
export PULSE_RUNTIME_PATH=$work/pulse PULSE_STATE_PATH=$work/pulse/state PULSE_SERVER=unix:$work/pulse/native
printf 'autospawn = no\n' >"$work/client.conf"
export PULSE_CLIENTCONFIG=$work/client.conf
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --system=no --log-target=stderr \
    -L "module-null-sink sink_name=signon" -L "module-native-protocol-unix auth-anonymous=1" \
    >"$work/pulse.log" 2>&1 &
pids+=($!)
waitFor 'pactl info >/dev/null 2>&1' || fail "pulseaudio did not answer: $(cat "$work/pulse.log")"

ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 "$exe" >"$work/client.out" 2>&1 &
client=$!
pids+=("$client")
logged() { grep -rqs -- "$1" "$HOME"; }
# The device lists the audio thread sends once the session's device refresh after its start has run.
waitFor 'logged "connectToMgr" && logged "Using WebRTC audio library" && logged "onAudioDevices."' \
    || fail "the client did not reach its sign-on page with the WebRTC back end: $(tail -20 "$work/client.out")"
kill -0 "$client" || fail "the client ended: $(tail -20 "$work/client.out")"
heavy=$(awk '{ print $6 }' "/proc/$client/maps" | grep -E 'libQt5Multimedia|libgst|libpalvek_devices|/mediaservice/|/audio/libq' | sort -u || true)
[ -z "$heavy" ] || fail "mapped on the sign-on page: $heavy"
echo "sign-on page: none of Qt Multimedia, GStreamer or the devices module mapped"
