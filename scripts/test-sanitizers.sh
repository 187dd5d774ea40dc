#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs
# every test there, as scripts/test.sh does in build/; then runs each fuzz target for a minute
# (scripts/fuzz.sh). Any report of either sanitizer or of the fuzzer fails the run; the leaks
# that LeakSanitizer may not report are listed, each with its reason, in
# scripts/sanitizers/lsan.supp (only the Firebird client's and the system's libraries, nothing of
# the program's own).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# A lower-case folder: the databases that a test puts on the server name the head store's by it.
server_dir=/tmp/pravec-server-$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')
mkdir -m 0700 "$server_dir"
trap 'bash scripts/firebird-test-server.sh stop "$server_dir"' EXIT
bash scripts/firebird-test-server.sh start "$server_dir"
. "$server_dir/env"
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"

# The readers of files from outside, fuzzed for a minute each.
bash scripts/fuzz.sh 60
