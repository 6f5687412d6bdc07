#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Speed-up of `sorvel-dtmf decode -j N` over `-j 1` on a folder of recordings: FILES files
# of SECONDS_PER_FILE seconds each, decoded in one run. Prints figures; it asserts nothing and fails only when
# a tool is missing, a run fails or the two runs print different lines.
#
# usage: bench/parallel_decode.sh [BUILD_DIR]
#   BUILD_DIR   build tree holding sorvel-dtmf (default: build/ at the top of the repository)
# environment: ROUNDS (5), FILES (200), SECONDS_PER_FILE (30), JOBS (the processors, at most 8),
#              SEED (20240611)
set -euo pipefail

# shellcheck source=bench/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" parallel_decode

case "${1:-}" in
-h | --help)
    print_help
    exit 0
    ;;
esac
build=${1:-$top/build}
rounds=${ROUNDS:-5}
files=${FILES:-200}
seconds=${SECONDS_PER_FILE:-30}
seed=${SEED:-20240611}
cores=$(nproc)
jobs=${JOBS:-$((cores < 8 ? cores : 8))}
for v in "$rounds" "$files" "$seconds" "$seed" "$jobs"; do
    [[ "$v" =~ ^[0-9]+$ && "$v" -gt 0 ]] || {
        echo "parallel_decode: ROUNDS, FILES, SECONDS_PER_FILE, SEED and JOBS must be positive integers" >&2
        exit 2
    }
done

need gcc gcc
need_ours "$build"

make_work
helper gen_dtmf -lm
helper run_timed

# Not timed: the folder. Random digits at 22050 Hz (the program's own reader, every second
# frame), 100 ms tones and gaps, a seed of their own per file.
list=()
for ((i = 0; i < files; i++)); do
    f=$work/call-$(printf '%03d' "$i").wav
    "$work/gen_dtmf" $((seed + i)) "$seconds" 22050 100 100 -12 "$f" "$work/digits.txt"
    list+=("$f")
done

# --blank 0: every digit after a gap ends a code, so every digit is printed.
run() { # run JOBS TIMES_FILE
    local out=$work/out-$1.txt status=0
    "$work/run_timed" "$2" "$out" "$ours" decode --blank 0 -j "$1" "${list[@]}" 2>"$work/err.txt" || status=$?
    ((status == 0)) || {
        sed 's/^/  /' "$work/err.txt" >&2
        die "decode -j $1 failed with status $status"
    }
}

# Warm-up runs fill the page cache; the two outputs must be the same lines in the same order.
run 1 "$work/warm"
run "$jobs" "$work/warm"
cmp -s "$work/out-1.txt" "$work/out-$jobs.txt" || die "-j 1 and -j $jobs printed different lines"

for ((r = 0; r < rounds; r++)); do
    if ((r % 2)); then
        run "$jobs" "$work/t-$jobs"
        run 1 "$work/t-1"
    else
        run 1 "$work/t-1"
        run "$jobs" "$work/t-$jobs"
    fi
done

one=$(awk '{print $1}' "$work/t-1" | median)
many=$(awk '{print $1}' "$work/t-$jobs" | median)
cpu1=$(awk '{print $2 + $3}' "$work/t-1" | median)
cpun=$(awk '{print $2 + $3}' "$work/t-$jobs" | median)
lines=$(wc -l <"$work/out-1.txt")
build_type=$(build_type_of "$build")

echo "parallel_decode: $files files of $seconds s at 22050 Hz, $lines codes; $rounds timed rounds, order alternated"
echo "  $ours (CMAKE_BUILD_TYPE=${build_type:-unset}); $cores processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-10s %10s %10s\n' run "median s" "cpu s"
printf '%-10s %10s %10s\n' "-j 1" "$one" "$cpu1"
printf '%-10s %10s %10s\n' "-j $jobs" "$many" "$cpun"
awk -v a="$one" -v b="$many" -v j="$jobs" 'BEGIN {
    s = (b > 0 ? a / b : 0); goal = 0.8 * j
    printf "speed-up: %.2f with %d workers (%.2f per worker); goal at least %.1f: %s\n", s, j, s / j, goal,
        (s >= goal ? "met" : "not met")
}'
