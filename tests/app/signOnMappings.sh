#!/usr/bin/env bash
# The client of the build tree on its sign-on page, with a sound server as on a desktop: once the audio
# thread has chosen its back end, the manager link has started and the device lists of the start-up
# refresh have come, no library of Qt Multimedia or GStreamer and not the devices module is mapped.
# Then the client installed into a prefix of its own signs on by itself (a remembered account) at the
# loopback servers, whose contact coming online plays the online sound: once the sound has reached the
# sound server, still none of them is mapped, nor Qt's bearer plugins.
# First, every symbol the devices module takes from the client is one the executable exports, so the
# module loads when a room first needs it.
# usage: signOnMappings.sh <build tree> [<test server> <source tree>]
set -euo pipefail
build=$(cd "$1" && pwd)
servers=${2:-}
source=${3:-}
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
heavyMapped() {
    awk '{ print $6 }' "/proc/$1/maps" | grep -E 'libQt5Multimedia|libgst|libpalvek_devices|/mediaservice/|/audio/libq|/bearer/' |
        sort -u || true
}
heavy=$(heavyMapped "$client")
[ -z "$heavy" ] || fail "mapped on the sign-on page: $heavy"
echo "sign-on page: none of Qt Multimedia, GStreamer or the devices module mapped"
[ -n "$servers" ] || exit 0

kill "$client"
prefix=$work/install
cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share/ostrelpalvek
"$servers" --address 127.0.0.43 --ports 5228 --data "$source/tests/servers/data/signOn.json" \
    --content "$source/tests/servers/data/roomContent.json" --dir "$share" >"$work/servers.log" 2>&1 &
pids+=($!)
waitFor 'grep -q "^fake manager server on" "$work/servers.log"' || fail "the servers did not start: $(cat "$work/servers.log")"
# A remembered account signs on by itself; the password an older client kept in the clear is read once.
export HOME=$work/signed-on-home
mkdir -p "$HOME/.config/Ostrel"
product=$(sed -n 's/^ProductName=//p' "$share/palvek.alpha.ini")
printf '[Settings]\nsaveit=true\nautoLogon=true\naccountName=dev@example.test\nvalidation=tr0ub4dor\n' \
    >"$HOME/.config/Ostrel/$product.conf"
ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 "$prefix/bin/palvek" >"$work/signed-on.out" 2>&1 &
client=$!
pids+=("$client")
waitFor 'logged "sign in success"' || fail "the client did not sign on: $(tail -20 "$work/signed-on.out")"
# The online sound either reached the server on the sounds' own connection or loaded Qt Multimedia.
soundPlayed() { pactl list clients 2>/dev/null | grep -q 'application.name = "Palvek sounds"'; }
waitFor 'soundPlayed || [ -n "$(heavyMapped "$client")" ]' || fail "no online sound was played"
kill -0 "$client" || fail "the client ended: $(tail -20 "$work/signed-on.out")"
heavy=$(heavyMapped "$client")
[ -z "$heavy" ] || fail "mapped once signed on, with the online sound played: $heavy"
echo "signed on, the online sound played: none of Qt Multimedia, GStreamer, the devices module or the bearer plugins mapped"
