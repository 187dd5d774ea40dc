#!/usr/bin/env bash
# A private Firebird 3 server on the loopback for the tests that need a server (a wrong password,
# "host/port:path" connection strings).
#
#   scripts/firebird-test-server.sh start DIR    starts it; DIR must be missing or empty
#   scripts/firebird-test-server.sh stop DIR     stops it and removes DIR
#   scripts/firebird-test-server.sh restart DIR  stops it cleanly and starts it again on the same
#                                                port, with the same user and databases
#
# The server is the package's /usr/sbin/firebird (firebird3.0-server) in SuperServer mode with a
# configuration of its own, so it never touches the system's server, its security database or its
# lock folder:
#
#   DIR/server/root/firebird.conf   listens on 127.0.0.1 at a free port; Srp only, wire crypt on
#   DIR/server/security3.fdb        its own security database, with one test user
#   DIR/server/lock, DIR/server/tmp its lock and temporary folders
#   DIR/data/                       the only folder whose databases it opens (DatabaseAccess)
#   DIR/env                         shell lines that export what the tests read (no secret):
#                                     PRAVEC_FB_TEST_PORT         the port on 127.0.0.1
#                                     PRAVEC_FB_TEST_CREDENTIALS  the credentials file below
#                                     PRAVEC_FB_TEST_DATA         DIR/data
#   DIR/credentials                 "user=..." and "password=..." lines, mode 0600, owned by
#                                   whoever ran the script
#
# The test user's password is made up from /dev/urandom at every start; it is written only into
# the credentials file and given to isql on its standard input, never on a command line or to the
# output. Run by root, the server runs as the package's own user "firebird" (which owns
# DIR/server and DIR/data); otherwise it runs as the calling user.
set -euo pipefail

usage() {
    echo "usage: $0 start|stop DIR" >&2
    exit 2
}

[ $# -eq 2 ] || usage
action=$1
dir=$2

readonly test_user=PRAVEC_TEST
server_bin=/usr/sbin/firebird
isql_bin=$(command -v isql-fb || true)
# The package's root: firebird.msg, intl and plugins live there (/usr/lib/<triplet>/firebird/3.0).
msg_dir=
for candidate in /usr/lib/*/firebird/3.0; do
    if [ -f "$candidate/firebird.msg" ]; then
        msg_dir=$candidate
        break
    fi
done

# Sets `server_command` to a command line that runs "$@" as the server's user, in the server's
# environment: its root (configuration), lock and temporary folders, and the package's messages.
server_command_for() {
    server_command=(env FIREBIRD="$dir/server/root" FIREBIRD_LOCK="$dir/server/lock"
        FIREBIRD_TMP="$dir/server/tmp" FIREBIRD_MSG="$msg_dir" "$@")
    if [ -n "${server_user:-}" ]; then
        server_command=(setpriv --reuid="$server_user" --regid="$(id -g "$server_user")"
            --init-groups -- "${server_command[@]}")
    fi
}

# Runs "$@" as the server's user, in the server's environment.
as_server() {
    local server_command
    server_command_for "$@"
    "${server_command[@]}"
}

# True when something accepts connections on 127.0.0.1:$1.
listening() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

random_port() {
    local n
    n=$(od -An -N2 -tu2 /dev/urandom | tr -d ' ')
    echo $((20000 + n % 40000))
}

write_config() {
    local port=$1
    cat >"$dir/server/root/firebird.conf" <<EOF
# Private test server: loopback only, its own security database and folders.
ServerMode = Super
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $port
AuthServer = Srp
UserManager = Srp
WireCrypt = Enabled
SecurityDatabase = $dir/server/security3.fdb
DatabaseAccess = Restrict $dir/data
UdfAccess = None
GuardianOption = 0
EOF
}

start() {
    [ -x "$server_bin" ] && [ -n "$isql_bin" ] && [ -n "$msg_dir" ] || {
        echo "$0: firebird3.0-server and firebird3.0-utils are needed (scripts/install-deps.sh)" >&2
        exit 1
    }
    if [ -e "$dir" ] && [ -n "$(ls -A "$dir")" ]; then
        echo "$0: $dir is not empty" >&2
        exit 1
    fi
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd -P)
    server_user=
    if [ "$(id -u)" -eq 0 ] && getent passwd firebird >/dev/null; then
        server_user=firebird
    fi
    # The server's user must reach DIR/server and DIR/data, but need not list DIR.
    chmod 0711 "$dir"
    mkdir -p "$dir/server/root" "$dir/server/lock" "$dir/server/tmp" "$dir/data"
    ln -s "$msg_dir/plugins.conf" "$dir/server/root/plugins.conf"
    printf 'security.db = %s\n' "$dir/server/security3.fdb" >"$dir/server/root/databases.conf"
    write_config 0
    chmod -R go-rwx "$dir/server" "$dir/data"
    if [ -n "$server_user" ]; then
        chown -R "$server_user:" "$dir/server" "$dir/data"
    fi

    # The security database and the test user, through the embedded engine as the server's user.
    local password
    password=$(od -An -N24 -tx1 /dev/urandom | tr -d ' \n')
    (
        umask 077
        printf 'user=%s\npassword=%s\n' "$test_user" "$password" >"$dir/credentials"
    )
    printf "create database '%s';\n" "$dir/server/security3.fdb" |
        as_server "$isql_bin" -q >/dev/null
    {
        printf "create user %s password '%s' using plugin Srp;\n" "$test_user" "$password"
        printf "grant create database to user %s;\ncommit;\n" "$test_user"
    } | as_server "$isql_bin" -q -user SYSDBA "$dir/server/security3.fdb" >/dev/null
    password=

    # A free port: take a random one that nothing listens on; should another process take it
    # first, the server dies and the next port is tried.
    local attempt port
    for attempt in 1 2 3 4 5; do
        port=$(random_port)
        listening "$port" && continue
        write_config "$port"
        if launch_server "$port"; then
            {
                echo "export PRAVEC_FB_TEST_PORT=$port"
                echo "export PRAVEC_FB_TEST_CREDENTIALS=$dir/credentials"
                echo "export PRAVEC_FB_TEST_DATA=$dir/data"
            } >"$dir/env"
            return 0
        fi
        echo "$0: the server did not start on port $port (attempt $attempt)" >&2
    done
    cat "$dir/server/server.log" >&2 || true
    exit 1
}

# Starts the server on port $1, in its own session so that a terminal's signals meant for the tests
# do not reach it, and waits up to 10 s for it to listen: then its pid goes to server/pid and the
# function returns 0. A server that dies or does not listen in time is ended, and 1 returned.
launch_server() {
    local port=$1 pid
    server_command_for "$server_bin"
    setsid "${server_command[@]}" </dev/null >>"$dir/server/server.log" 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        if listening "$port"; then
            echo "$pid" >"$dir/server/pid"
            return 0
        fi
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return 1
}

# Ends the server's process (SIGTERM: attachments end, databases are closed), killing it after
# 10 s.
end_server() {
    local pid
    pid=$(cat "$dir/server/pid" 2>/dev/null || true)
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        # SIGTERM shuts the server down cleanly: attachments end, databases are closed.
        kill -TERM "$pid"
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null; then
            echo "$0: the server did not stop in 10 s; killing it" >&2
            kill -KILL "$pid" || true
        fi
    fi
}

stop() {
    [ -d "$dir" ] || return 0
    end_server
    rm -rf "$dir"
}

restart() {
    [ -f "$dir/server/pid" ] || {
        echo "$0: no server in $dir" >&2
        exit 1
    }
    dir=$(cd "$dir" && pwd -P)
    server_user=
    if [ "$(id -u)" -eq 0 ] && getent passwd firebird >/dev/null; then
        server_user=firebird
    fi
    end_server
    local port
    port=$(sed -n 's/^RemoteServicePort = //p' "$dir/server/root/firebird.conf")
    launch_server "$port" && return 0
    echo "$0: the server did not start again on port $port" >&2
    exit 1
}

case $action in
start) start ;;
stop) stop ;;
restart) restart ;;
*) usage ;;
esac
