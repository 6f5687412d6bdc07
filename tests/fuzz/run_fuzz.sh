#!/usr/bin/env bash
# Runs the WAV file fuzzer of BUILD_DIR for SECONDS (default 60) from the committed fixtures.
# Exits non-zero when it finds a crash, a sanitizer report, a leak or an allocation over
# 64 MB; the input that did it is left in BUILD_DIR/fuzz-artifacts/.
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [SECONDS]" >&2
  exit 2
fi
build=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
fuzzer="$build/wav_file_fuzzer"
if [ ! -x "$fuzzer" ]; then
  echo "run_fuzz: $fuzzer not built (configure with clang and -DSORVEL_FUZZ=ON)" >&2
  exit 2
fi
corpus="$build/fuzz-corpus/wav"        # grows as the fuzzer finds new paths
artifacts="$build/fuzz-artifacts/"
mkdir -p "$corpus" "$artifacts"
exec "$fuzzer" -max_total_time="$seconds" -max_len=4096 -malloc_limit_mb=64 -timeout=10 \
  -dict="$here/wav.dict" -artifact_prefix="$artifacts" -print_final_stats=1 \
  "$corpus" "$here/../data/wav"
