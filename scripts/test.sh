#!/usr/bin/env bash
# Builds everything and runs every test. Installs what is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
# The tests that need a Firebird server get a private one on the loopback for this run; it hands
# its port and the test user's credentials file to them through the environment.
# A lower-case folder: the databases that a test puts on the server name the head store's by it.
server_dir=/tmp/pravec-server-$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')
mkdir -m 0700 "$server_dir"
trap 'bash scripts/firebird-test-server.sh stop "$server_dir"' EXIT
bash scripts/firebird-test-server.sh start "$server_dir"
. "$server_dir/env"
ctest --test-dir build --output-on-failure -j "$(nproc)"
