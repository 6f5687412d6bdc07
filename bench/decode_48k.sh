#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A 48000 Hz recording decoded by `sorvel-dtmf decode` against the pipelines a user would
# build otherwise, conversion included for all: sox to 22050 Hz into multimon-ng, and sox to
# 8000 Hz into spandsp (spandsp_dtmf.c). Prints figures; it asserts nothing and fails only when
# a tool is missing or a decoder fails.
#
# usage: bench/decode_48k.sh [BUILD_DIR]
#   BUILD_DIR    build tree holding sorvel-dtmf (default: build/ at the top of the repository)
# environment: ROUNDS (7), AUDIO_SECONDS (600), SEED (20240611), LEVEL_DBFS (-12)
set -euo pipefail

# shellcheck source=bench/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" decode_48k
case "${1:-}" in
-h | --help)
    print_help
    exit 0
    ;;
esac
build=${1:-$top/build}
rounds=${ROUNDS:-7}
audio_seconds=${AUDIO_SECONDS:-600}
seed=${SEED:-20240611}
level_db=${LEVEL_DBFS:--12}
rate=48000
if ! [[ "$rounds" =~ ^[1-9][0-9]*$ && "$audio_seconds" =~ ^[1-9][0-9]*$ && "$seed" =~ ^[0-9]+$ ]]; then
    echo "decode_48k: ROUNDS, AUDIO_SECONDS and SEED must be positive integers" >&2
    exit 2
fi

need_spandsp
need sox sox
need multimon-ng multimon-ng
need_ours "$build"

make_work
helper gen_dtmf -lm
helper align_digits
helper run_timed
# shellcheck disable=SC2046 # pkg-config prints several words on purpose
helper spandsp_dtmf $(pkg-config --cflags --libs spandsp)

wav=$work/digits-${rate}-1-16.wav
truth=$work/truth.txt
"$work/gen_dtmf" "$seed" "$audio_seconds" "$rate" 100 100 "$level_db" "$wav" "$truth"
sent=$(tr -d '\n' <"$truth" | wc -c)

# Every run is one shell command, so a pipeline's two processes are timed (and their CPU
# counted) together; ours goes through the same shell for fairness. `--blank 0` hands over every
# digit (these digits never pause for the blank time, and a code holds at most 512).
declare -A commands=(
    [ours]="exec '$ours' decode --blank 0 '$wav'"
    [multimon]="sox -D '$wav' -t raw -e signed-integer -b 16 -c 1 -r 22050 - | multimon-ng -a DTMF -t raw -"
    [spandsp]="sox -D '$wav' -t raw -e signed-integer -b 16 -c 1 -r 8000 - | '$work/spandsp_dtmf' /dev/stdin"
)
decoders=(ours multimon spandsp)
label() {
    case "$1" in
    ours) echo "sorvel-dtmf decode" ;;
    multimon) echo "sox | multimon-ng" ;;
    spandsp) echo "sox | spandsp" ;;
    esac
}

run_decoder() { # run_decoder NAME TIMES_FILE
    local name=$1 out=$work/$1.out err=$work/$1.err status=0
    "$work/run_timed" "$2" "$out" bash -o pipefail -c "${commands[$name]}" 2>"$err" || status=$?
    if ((status != 0)); then
        echo "decode_48k: $(label "$name") failed with status $status:" >&2
        sed 's/^/  /' "$err" >&2
        exit 1
    fi
    keep_digits "$name" "$out"
}

time_decoders "$rounds" "$truth" "$sent" "${decoders[@]}"

build_type=$(build_type_of "$build")
echo "decode_48k: ${audio_seconds} s of audio at ${rate} Hz, ${sent} random digits (seed ${seed}), 100 ms tones and gaps, ${level_db} dBFS per tone"
echo "  conversion included: sox -D to 22050 Hz for multimon-ng, to 8000 Hz for spandsp; ${rounds} timed rounds, order rotated"
echo "  sorvel-dtmf: $ours (CMAKE_BUILD_TYPE=${build_type:-unset}), $(nproc) cores"
echo
printf '%-21s %9s %9s %11s %9s %15s %6s %6s %6s\n' decoder "median s" "min s" "x realtime" "cpu s" "correct/sent" subst missed extra
declare -A med cpu
for d in "${decoders[@]}"; do
    med[$d]=$(awk '{print $1}' "$work/$d.times" | median)
    min=$(sort -g "$work/$d.times" | head -n 1 | awk '{printf "%.4f", $1}')
    cpu[$d]=$(awk '{print $2 + $3}' "$work/$d.times" | median)
    speed=$(awk -v s="$audio_seconds" -v t="${med[$d]}" 'BEGIN {printf "%.0f", (t > 0 ? s / t : 0)}')
    read -r correct subst missed extra _ _ <"$work/$d.score"
    printf '%-21s %9s %9s %11s %9s %15s %6s %6s %6s\n' "$(label "$d")" "${med[$d]}" "$min" "$speed" "${cpu[$d]}" \
        "$correct/$sent" "$subst" "$missed" "$extra"
done
echo
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", (b > 0 ? a / b : 0)}'; }
faster=multimon
awk -v a="${med[spandsp]}" -v b="${med[multimon]}" 'BEGIN {exit !(a < b)}' && faster=spandsp
wm=$(ratio "${med[ours]}" "${med[multimon]}")
ws=$(ratio "${med[ours]}" "${med[spandsp]}")
wf=$(ratio "${med[ours]}" "${med[$faster]}")
echo "ratios of medians, wall (cpu):"
echo "ours/(sox | multimon-ng): $wm ($(ratio "${cpu[ours]}" "${cpu[multimon]}"))"
echo "ours/(sox | spandsp):     $ws ($(ratio "${cpu[ours]}" "${cpu[spandsp]}"))"
echo "ours/faster pipeline ($(label "$faster")): $wf  goal: at most 0.5, twice its speed: $(awk -v r="$wf" 'BEGIN {print ((r <= 0.5) ? "met" : "not met")}')"
