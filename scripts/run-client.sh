#!/usr/bin/env bash
# make run: installs the release build into build/run and runs the client there, pointed at the loopback
# test servers (manager and room server, test accounts of tests/servers/data/signOn.json).
# Usage: run-client.sh <release build dir> [SERVER]   SERVER=none runs the installed client alone
#                                                    (product edition, built-in default manager host)
#        run-client.sh --second <release build dir>  one more client against the servers of a running
#                                                    `make run` (make run-second)
# Each client runs with a HOME of its own (build/run/home, build/run/second-home), whose settings, logs
# and content cache are the demo's, and with a secret store of its own there (a private session bus with
# an unlocked GNOME Keyring), so demo accounts and remembered passwords stay out of the user's own.
# RUN_HOME=<folder> runs it with that HOME instead; RUN_HOME=$HOME is the user's own settings and the
# desktop's secret store. CAMERA=test offers the build's test camera (a moving pattern) in the camera
# list. Extra client arguments go in PALVEK_ARGS.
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
# The install and the clients' homes; another folder for a test of this script.
prefix=${PALVEK_RUN_PREFIX:-$root/build/run}
share=$prefix/share/ostrelpalvek
# What the first client's script leaves for the others: the servers' process and one file per client.
servers_file=$prefix/servers.pid
clients_dir=$prefix/clients
ready_limit_s=${PALVEK_SERVER_READY_S:-20}
if [ -n "$second" ]; then
    home=${RUN_HOME:-$prefix/second-home}
else
    home=${RUN_HOME:-$prefix/home}
fi

if [ "${CAMERA:-}" = test ]; then
    export PALVEK_TEST_CAMERA=1
elif [ -n "${CAMERA:-}" ]; then
    echo "run-client: CAMERA=$CAMERA is not known (CAMERA=test offers the test camera)" >&2
    exit 2
fi

# The client's HOME. A HOME other than the user's brings its own settings folders and secret store; the
# display's authority file stays the user's.
own_secrets=
if [ "$home" != "${HOME:-}" ]; then
    mkdir -p "$home"
    home=$(cd "$home" && pwd)
    if [ -z "${XAUTHORITY:-}" ] && [ -f "${HOME:-}/.Xauthority" ]; then
        export XAUTHORITY=$HOME/.Xauthority
    fi
    export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache
    own_secrets=1
fi

# Runs the installed client in the background and registers it; its PID is in client_pid. With a secret
# store of its own the client leads a process group of its own, the bus and keyring with it, which ends
# as one.
client_pid=
start_client() {
    if [ -n "$own_secrets" ]; then
        setsid bash "$root/scripts/with-secret-service.sh" "$prefix/bin/palvek" ${PALVEK_ARGS:-} &
    else
        "$prefix/bin/palvek" ${PALVEK_ARGS:-} &
    fi
    client_pid=$!
    mkdir -p "$clients_dir"
    : >"$clients_dir/$client_pid"
}

# Ends a registered client: its process group when it leads one, else the process.
end_client() {
    kill -- "-$1" 2>/dev/null || kill "$1" 2>/dev/null || true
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
    trap '[ -n "$client_pid" ] && end_client "$client_pid"; rm -f "$clients_dir/${client_pid:-none}"' EXIT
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
    if [ -n "$own_secrets" ]; then
        exec bash "$root/scripts/with-secret-service.sh" "$prefix/bin/palvek" ${PALVEK_ARGS:-}
    fi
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
    local f
    for f in "$clients_dir"/*; do
        [ -e "$f" ] || continue
        end_client "$(basename "$f")"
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
