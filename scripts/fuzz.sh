#!/usr/bin/env bash
# The fuzz targets of tests/fuzz, built with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/.
#
#   scripts/fuzz.sh [SECONDS]     runs each target that long (60 unless given), one after the
#                                 other, from the seed corpus; any report fails the run
#   scripts/fuzz.sh seeds         writes the seed corpus tests/fuzz/seeds anew
#
# New inputs a run finds go to build-fuzz/corpus/<target>, which the next run starts from too; a
# failing input is kept as build-fuzz/<target>-crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(fuzz_xls fuzz_xlsx fuzz_ods fuzz_list_file fuzz_dbconfig fuzz_import_layout)
flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPRAVEC_FUZZ=ON -DPRAVEC_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-fuzz --target "${targets[@]}" fuzz_seeds

if [ "${1:-}" = seeds ]; then
  build-fuzz/tests/fuzz/fuzz_seeds tests/fuzz/seeds
  exit 0
fi

seconds=${1:-60}
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The targets write each input to a file for the readers: in memory, where there is a tmpfs.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
for target in "${targets[@]}"; do
  name=${target#fuzz_}
  mkdir -p "build-fuzz/corpus/$name"
  echo "== $target ($seconds s)"
  # Inputs up to 128 KiB (the seeds' size; 4 KiB for the INI files); 2 GiB of memory or 10 s
  # for one input is a fault of its own.
  length=131072
  case $target in *dbconfig | *import_layout) length=4096 ;; esac
  status=0
  build-fuzz/tests/fuzz/"$target" "build-fuzz/corpus/$name" "tests/fuzz/seeds/$name" \
      -max_total_time="$seconds" -max_len="$length" -rss_limit_mb=2048 -timeout=10 \
      -artifact_prefix="build-fuzz/$target-" -print_final_stats=1 >"build-fuzz/$target.log" 2>&1 ||
    status=$?
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "build-fuzz/$target.log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 80 "build-fuzz/$target.log" >&2
    echo "$target failed: the input is build-fuzz/$target-*" >&2
    exit 1
  fi
done
