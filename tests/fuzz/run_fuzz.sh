#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzzer of BUILD_DIR for SECONDS each (default 25) from the committed fixtures:
# the WAV file readers, the code-book reader, the profile reader and the stream header reader.
# Exits non-zero when one finds a crash, a sanitizer report, a leak or an allocation over
# 64 MB; the input that did it is left in BUILD_DIR/fuzz-artifacts/NAME/. Each run ends with
# libFuzzer's final statistics (executions, coverage).
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [SECONDS]" >&2
  exit 2
fi
build=$1
seconds=${2:-25}
here=$(cd "$(dirname "$0")" && pwd)
data="$here/../data"

# name | dictionary | seed directories
targets=(
  "wav_file_fuzzer|wav.dict|$data/wav"
  "code_book_fuzzer|codebook.dict|$data/codebook"
  "profile_fuzzer|profile.dict|$data/profile"
  "stream_header_fuzzer|stream.dict|$data/stream $data/wav"
)
for t in "${targets[@]}"; do
  IFS='|' read -r name dict seeds <<<"$t"
  if [ ! -x "$build/$name" ]; then
    echo "run_fuzz: $build/$name not built (configure with clang and -DSORVEL_FUZZ=ON)" >&2
    exit 2
  fi
done
for t in "${targets[@]}"; do
  IFS='|' read -r name dict seeds <<<"$t"
  corpus="$build/fuzz-corpus/$name" # grows as the fuzzer finds new paths
  artifacts="$build/fuzz-artifacts/$name/"
  mkdir -p "$corpus" "$artifacts"
  echo "== $name for ${seconds} s =="
  log="$build/fuzz-artifacts/$name.log"
  status=0
  # shellcheck disable=SC2086 # the seed directories are several words on purpose
  "$build/$name" -max_total_time="$seconds" -max_len=4096 -malloc_limit_mb=64 -timeout=10 \
    -dict="$here/$dict" -artifact_prefix="$artifacts" -print_final_stats=1 "$corpus" $seeds >"$log" 2>&1 ||
    status=$?
  grep -E '^(stat::|#[0-9]+[[:space:]]+DONE)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "run_fuzz: $name failed with status $status; the input is in $artifacts" >&2
    exit 1
  fi
done
