#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test: the whole suite in build/ (the
# private PulseAudio loop is started and stopped by CTest fixtures), the core suites again
# under AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzzer of the readers of outside
# input (WAV files, code book, profile, stream header) for a bounded time.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
fuzz_seconds=${SORVEL_FUZZ_SECONDS:-25} # per fuzzer

"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"

export QT_QPA_PLATFORM=offscreen
echo "== test suite =="
ctest --test-dir "$top/build" --output-on-failure -j "$jobs"

echo "== core test suites under ASan + UBSan =="
cmake -S "$top" -B "$top/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DSORVEL_SANITIZE=ON -DSORVEL_WITH_QT=OFF
cmake --build "$top/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$top/build-asan" --output-on-failure -j "$jobs"

echo "== fuzzing the readers, ${fuzz_seconds} s each =="
cmake -S "$top" -B "$top/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSORVEL_FUZZ=ON -DSORVEL_WITH_QT=OFF -DSORVEL_TESTS=OFF
cmake --build "$top/build-fuzz" -j "$jobs"
"$top/tests/fuzz/run_fuzz.sh" "$top/build-fuzz" "$fuzz_seconds"

echo "all tests passed"
