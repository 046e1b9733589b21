#!/usr/bin/env bash
# make run: installs the release build into build/run and runs the client there, pointed at the loopback
# test servers (manager and room server, test accounts of tests/servers/data/signOn.json).
# Usage: run-client.sh <release build dir> [SERVER]   SERVER=none runs the installed client alone
#                                                    (product edition, built-in default manager host)
#        run-client.sh --second <release build dir>  one more client against the servers of a running
#                                                    `make run`, with a HOME of its own (make run-second)
# CAMERA=test offers the build's test camera (a moving pattern) in the camera list. Extra client
# arguments go in PALVEK_ARGS.
# The servers live until the last client started this way ends, or until Ctrl+C in the first terminal
# (which ends every client started this way too).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
second=
if [ "${1:-}" = --second ]; then
    second=1
    shift
fi
build=${1:-$root/build/release}
server_mode=${2:-}
prefix=$root/build/run
share=$prefix/share/ostrelpalvek
# What the first client's script leaves for the others: the servers' process and one file per client.
servers_file=$prefix/servers.pid
clients_dir=$prefix/clients
second_home=$prefix/second-home
ready_limit_s=${PALVEK_SERVER_READY_S:-20}

if [ "${CAMERA:-}" = test ]; then
    export PALVEK_TEST_CAMERA=1
elif [ -n "${CAMERA:-}" ]; then
    echo "run-client: CAMERA=$CAMERA is not known (CAMERA=test offers the test camera)" >&2
    exit 2
fi

# Runs the installed client in the background and registers it; its PID is in client_pid.
client_pid=
start_client() {
    "$prefix/bin/palvek" ${PALVEK_ARGS:-} &
    client_pid=$!
    mkdir -p "$clients_dir"
    : >"$clients_dir/$client_pid"
}

# Waits for the client started here; its exit code goes into code.
code=0
wait_client() {
    wait "$client_pid" || code=$?
    rm -f "$clients_dir/$client_pid"
    client_pid=
}

if [ -n "$second" ]; then
    server_pid=$(cat "$servers_file" 2>/dev/null || true)
    if [ -z "$server_pid" ] || ! kill -0 "$server_pid" 2>/dev/null; then
        echo "run-client: no servers of make run are running; start make run first" >&2
        exit 1
    fi
    mkdir -p "$second_home"
    export HOME=$second_home
    trap '[ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null; rm -f "$clients_dir/${client_pid:-none}"' EXIT
    trap 'exit 143' TERM
    trap 'exit 130' INT
    start_client
    # The first script may have stopped the servers just before this client registered.
    if ! kill -0 "$server_pid" 2>/dev/null; then
        echo "run-client: the servers of make run ended; start make run again" >&2
        exit 1
    fi
    wait_client
    exit $code
fi

# 1. The installed layout: bin/palvek, lib/ostrelpalvek, share/ostrelpalvek (the product edition file).
cmake --install "$build" --prefix "$prefix" >/dev/null
# cmake --install skips a file whose time stamp matches; the server's edition file must never outlive it.
cp "$root/resources/edition/palvek.alpha.ini" "$share/palvek.alpha.ini"

if [ "$server_mode" = none ]; then
    exec "$prefix/bin/palvek" ${PALVEK_ARGS:-}
fi

# 2. A free loopback address: nothing listens on its manager port yet.
pick_address() {
    local tries a
    for tries in $(seq 1 20); do
        a="127.$((RANDOM % 254 + 1)).$((RANDOM % 254 + 1)).$((RANDOM % 253 + 2))"
        if ! ss -Hltn "src $a:5228" 2>/dev/null | grep -q .; then
            echo "$a"
            return 0
        fi
    done
    return 1
}
address=$(pick_address) || { echo "run-client: no free loopback address" >&2; exit 1; }

# 3. The servers: they write the edition file (naming them) and the test CA into the share folder.
log=$(mktemp -t palvek-test-server.XXXXXX)
rm -rf "$clients_dir"
"$build/tests/palvek_test_server" --address "$address" --ports 5228 \
    --data "$root/tests/servers/data/signOn.json" --content "$root/tests/servers/data/roomContent.json" \
    --dir "$share" >"$log" 2>&1 &
server_pid=$!
echo "$server_pid" >"$servers_file"
# Ends every client started by make run that still runs, then the servers.
stop_all() {
    local f p
    for f in "$clients_dir"/*; do
        [ -e "$f" ] || continue
        p=$(basename "$f")
        kill "$p" 2>/dev/null || true
    done
    if [ -n "$client_pid" ]; then
        wait "$client_pid" 2>/dev/null || true
    fi
    if kill -0 "$server_pid" 2>/dev/null; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$clients_dir" "$servers_file" "$log"
}
trap stop_all EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# 4. Its ready line, within the limit.
deadline=$((SECONDS + ready_limit_s))
until grep -q '^fake manager server on' "$log"; do
    if ! kill -0 "$server_pid" 2>/dev/null; then
        echo "run-client: the test server ended before it was ready:" >&2
        cat "$log" >&2
        exit 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
        echo "run-client: the test server was not ready within ${ready_limit_s} s" >&2
        cat "$log" >&2
        exit 1
    fi
    sleep 0.1
done
cat "$log"
echo "run-client: a second client: make run-second (in another terminal)"

# 5. The client; 6. its exit code is ours once every other client of make run has ended too (the
# servers end by their PID, trap).
start_client
wait_client
others() {
    local f
    for f in "$clients_dir"/*; do
        [ -e "$f" ] && kill -0 "$(basename "$f")" 2>/dev/null && echo "$(basename "$f")"
    done
    return 0
}
while [ -n "$(others)" ]; do
    echo "run-client: the servers stay for the other clients of make run (Ctrl+C ends them all)"
    for p in $(others); do
        tail --pid="$p" -f /dev/null
    done
done
exit $code
