#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Speed of sorvel-dtmf's standard detector against spandsp: 600 s at 8000 Hz against spandsp on
# the same samples, and 600 s at 48000 Hz against the sox | spandsp pipeline, in one run. Prints
# times and ratios; asserts nothing.
#
# usage: bench/standard_speed.sh [BUILD_DIR]
#   BUILD_DIR    build tree holding sorvel-dtmf (default: build/ at the top of the repository)
# environment: ROUNDS (7), AUDIO_SECONDS (600), SEED (20240611), LEVEL_DBFS (-12)
set -euo pipefail

# shellcheck source=bench/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" standard_speed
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
if ! [[ "$rounds" =~ ^[1-9][0-9]*$ && "$audio_seconds" =~ ^[1-9][0-9]*$ && "$seed" =~ ^[0-9]+$ ]]; then
    echo "standard_speed: ROUNDS, AUDIO_SECONDS and SEED must be positive integers" >&2
    exit 2
fi

need_spandsp
need sox sox
need_ours "$build"
"$ours" decode --help 2>&1 | grep -q -- "--detector" || die "$ours has no --detector option; rebuild it"
build_type=$(build_type_of "$build")

make_work
helper gen_dtmf -lm
helper align_digits
helper run_timed
# shellcheck disable=SC2046 # pkg-config prints several words on purpose
helper spandsp_dtmf $(pkg-config --cflags --libs spandsp)

# The same digits written straight at each rate, and the 8000 Hz samples raw for spandsp.
"$work/gen_dtmf" "$seed" "$audio_seconds" 8000 100 100 "$level_db" "$work/d8.wav" "$work/truth.txt"
"$work/gen_dtmf" "$seed" "$audio_seconds" 48000 100 100 "$level_db" "$work/d48.wav" "$work/truth48.txt"
cmp -s "$work/truth.txt" "$work/truth48.txt" || die "the generator gave different digits at the two rates"
sox -D "$work/d8.wav" -t raw -e signed-integer -b 16 -c 1 "$work/d8.raw"

decoders=(ours8 spandsp8 ours48 pipe48)
label() {
    case "$1" in
    ours8) echo "standard, 8000 Hz WAV" ;;
    spandsp8) echo "spandsp, 8000 Hz raw" ;;
    ours48) echo "standard, 48000 Hz WAV" ;;
    pipe48) echo "sox | spandsp, 48000 Hz" ;;
    esac
}
run_decoder() { # run_decoder NAME TIMES_FILE: one timed run; the digits in $work/NAME.digits
    local name=$1 times=$2 out=$work/$1.out err=$work/$1.err status=0
    case "$name" in
    ours8) "$work/run_timed" "$times" "$out" "$ours" decode --detector standard --blank 0 "$work/d8.wav" 2>"$err" || status=$? ;;
    spandsp8) "$work/run_timed" "$times" "$out" "$work/spandsp_dtmf" "$work/d8.raw" 2>"$err" || status=$? ;;
    ours48) "$work/run_timed" "$times" "$out" "$ours" decode --detector standard --blank 0 "$work/d48.wav" 2>"$err" || status=$? ;;
    pipe48)
        "$work/run_timed" "$times" "$out" sh -c \
            "sox -D '$work/d48.wav' -t raw -e signed-integer -b 16 -c 1 -r 8000 - | '$work/spandsp_dtmf' /dev/stdin" \
            2>"$err" || status=$?
        ;;
    esac
    if ((status != 0)); then
        echo "standard_speed: $(label "$name") failed with status $status:" >&2
        sed 's/^/  /' "$err" >&2
        exit 1
    fi
    tr -d ' \t\r\n' <"$out" >"$work/$name.digits"
}

for d in "${decoders[@]}"; do
    run_decoder "$d" "$work/$d.warmup"
    "$work/align_digits" "$work/truth.txt" "$work/$d.digits" >"$work/$d.score"
done
count=${#decoders[@]}
for ((r = 0; r < rounds; r++)); do
    for ((k = 0; k < count; k++)); do
        d=${decoders[$(((r + k) % count))]}
        run_decoder "$d" "$work/$d.times"
    done
done

median() {
    sort -g | awk '{v[NR] = $1}
        END {if (NR % 2) printf "%.4f", v[(NR + 1) / 2]; else printf "%.4f", (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
declare -A wall cpu
echo "standard detector speed: $audio_seconds s of random digits (100 ms tones and gaps, $level_db dBFS per sine)," \
    "$rounds rounds, build type ${build_type:-unknown}"
printf '%-26s %10s %10s %10s %10s  %s\n' "decoder" "median s" "min s" "x realtime" "cpu s" "correct/sub/missed/extra of sent"
for d in "${decoders[@]}"; do
    wall[$d]=$(awk '{print $1}' "$work/$d.times" | median)
    cpu[$d]=$(awk '{print $2 + $3}' "$work/$d.times" | median)
    min=$(awk '{print $1}' "$work/$d.times" | sort -g | head -1)
    read -r ok sub miss extra sent _ <"$work/$d.score"
    printf '%-26s %10s %10s %10.0f %10s  %s\n' "$(label "$d")" "${wall[$d]}" "$min" \
        "$(awk -v a="$audio_seconds" -v w="${wall[$d]}" 'BEGIN {print (w > 0 ? a / w : 0)}')" "${cpu[$d]}" \
        "$ok/$sub/$miss/$extra of $sent"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}'; }
echo
echo "ratio standard / spandsp at 8000 Hz:        $(ratio "${wall[ours8]}" "${wall[spandsp8]}")" \
    "(cpu $(ratio "${cpu[ours8]}" "${cpu[spandsp8]}")); goal at most 0.50"
echo "ratio standard / sox | spandsp at 48000 Hz: $(ratio "${wall[ours48]}" "${wall[pipe48]}")" \
    "(cpu $(ratio "${cpu[ours48]}" "${cpu[pipe48]}")); goal at most 0.50"
