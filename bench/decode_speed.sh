#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Decoding speed and accuracy of `sorvel-dtmf decode` against multimon-ng and spandsp,
# all three reading the same minutes of random DTMF digits. spandsp takes 8000 Hz only: it is
# timed on a file sox made before (the detectors alone) and behind sox in one pipeline (the
# same work as ours, which reads the 22050 Hz file); the speed goal is against the pipeline.
# Prints figures; it asserts nothing and fails only when a tool is missing or a decoder fails.
#
# usage: bench/decode_speed.sh [--peers-only] [BUILD_DIR]
#   BUILD_DIR    build tree holding sorvel-dtmf (default: build/ at the top of the repository)
#   --peers-only time multimon-ng and spandsp only (before sorvel-dtmf can decode)
# environment: ROUNDS (7), AUDIO_SECONDS (600), SEED (20240611), LEVEL_DBFS (-12)
set -euo pipefail

# shellcheck source=bench/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" decode_speed

peers_only=0
build=""
for arg in "$@"; do
    case "$arg" in
    --peers-only) peers_only=1 ;;
    -h | --help)
        print_help
        exit 0
        ;;
    -*)
        echo "decode_speed: unknown option '$arg'" >&2
        exit 2
        ;;
    *)
        if [[ -n "$build" ]]; then
            echo "decode_speed: only one BUILD_DIR may be given" >&2
            exit 2
        fi
        build=$arg
        ;;
    esac
done
build=${build:-$top/build}

rounds=${ROUNDS:-7}
audio_seconds=${AUDIO_SECONDS:-600}
seed=${SEED:-20240611}
level_db=${LEVEL_DBFS:--12}
tone_ms=100
gap_ms=100
rate=22050
if ! [[ "$rounds" =~ ^[1-9][0-9]*$ && "$audio_seconds" =~ ^[1-9][0-9]*$ && "$seed" =~ ^[0-9]+$ ]]; then
    echo "decode_speed: ROUNDS, AUDIO_SECONDS and SEED must be positive integers" >&2
    exit 2
fi

need_spandsp
need sox sox
need multimon-ng multimon-ng

ours=$build/sorvel-dtmf
if ((!peers_only)); then
    need_ours "$build"
    if ! "$ours" decode --help >/dev/null 2>&1; then
        die "$ours has no 'decode' command yet; rebuild it, or run with --peers-only"
    fi
fi

make_work
helper gen_dtmf -lm
helper align_digits
helper run_timed
# shellcheck disable=SC2046 # pkg-config prints several words on purpose
helper spandsp_dtmf $(pkg-config --cflags --libs spandsp)

wav=$work/digits-${rate}-1-16.wav
raw22=$work/digits-${rate}-1-16.raw
raw8=$work/digits-8000-1-16.raw
truth=$work/truth.txt
"$work/gen_dtmf" "$seed" "$audio_seconds" "$rate" "$tone_ms" "$gap_ms" "$level_db" "$wav" "$truth"
# -D: no dither, so the 8 kHz copy differs from the original by the resampling alone.
sox -D "$wav" -t raw -e signed-integer -b 16 -c 1 -r "$rate" "$raw22"
sox -D "$wav" -t raw -e signed-integer -b 16 -c 1 -r 8000 "$raw8"
sent=$(tr -d '\n' <"$truth" | wc -c)

decoders=()
# A code holds at most 512 characters, and these digits never pause long enough to end one,
# so with the default options only the first 512 can come out. `--blank 0` ends a code at
# every digit after a gap: the same decoding, with each digit printed on a line of its own.
# The standard detector is the default; `--detector program` is the program's own analysis.
((peers_only)) || decoders+=(ours ours_b0 ours_prog)
decoders+=(multimon spandsp pipe)

label() {
    case "$1" in
    ours) echo "sorvel-dtmf" ;;
    ours_b0) echo "standard --blank 0" ;;
    ours_prog) echo "program --blank 0" ;;
    multimon) echo "multimon-ng" ;;
    spandsp) echo "spandsp" ;;
    pipe) echo "sox | spandsp" ;;
    esac
}

# run_decoder NAME TIMES_FILE: one timed run; leaves the digits found in $work/NAME.digits.
run_decoder() {
    local name=$1 times=$2 out=$work/$1.out err=$work/$1.err status=0
    case "$name" in
    ours) "$work/run_timed" "$times" "$out" "$ours" decode "$wav" 2>"$err" || status=$? ;;
    ours_b0) "$work/run_timed" "$times" "$out" "$ours" decode "$wav" --blank 0 2>"$err" || status=$? ;;
    ours_prog) "$work/run_timed" "$times" "$out" "$ours" decode "$wav" --detector program --blank 0 2>"$err" || status=$? ;;
    multimon) "$work/run_timed" "$times" "$out" multimon-ng -a DTMF -t raw "$raw22" 2>"$err" || status=$? ;;
    spandsp) "$work/run_timed" "$times" "$out" "$work/spandsp_dtmf" "$raw8" 2>"$err" || status=$? ;;
    pipe)
        "$work/run_timed" "$times" "$out" sh -c \
            "sox -D '$wav' -t raw -e signed-integer -b 16 -c 1 -r 8000 - | '$work/spandsp_dtmf' /dev/stdin" \
            2>"$err" || status=$?
        ;;
    esac
    if ((status != 0)); then
        echo "decode_speed: $(label "$name") failed with status $status:" >&2
        sed 's/^/  /' "$err" >&2
        exit 1
    fi
    keep_digits "$name" "$out"
}

time_decoders "$rounds" "$truth" "$sent" "${decoders[@]}"

build_type=$(build_type_of "$build")

echo "decode_speed: ${audio_seconds} s of audio, ${sent} random digits (seed ${seed}), ${tone_ms} ms tones, ${gap_ms} ms gaps, ${level_db} dBFS per tone"
echo "  sorvel-dtmf and multimon-ng read ${rate} Hz; spandsp reads 8000 Hz, made by sox before timing (spandsp) or timed with it (sox | spandsp)"
echo "  ${rounds} timed rounds, order rotated, monotonic clock"
((peers_only)) || echo "  sorvel-dtmf: $ours (CMAKE_BUILD_TYPE=${build_type:-unset})"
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

if ((!peers_only)); then
    echo
    ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", (b > 0 ? a / b : 0)}'; }
    verdict() { awk -v r="$1" -v lim="$2" 'BEGIN {print ((r <= lim) ? "met" : "not met")}'; }
    for d in ours_b0 ours_prog; do
        wm=$(ratio "${med[$d]}" "${med[multimon]}")
        wp=$(ratio "${med[$d]}" "${med[pipe]}")
        ws=$(ratio "${med[$d]}" "${med[spandsp]}")
        cm=$(ratio "${cpu[$d]}" "${cpu[multimon]}")
        cp=$(ratio "${cpu[$d]}" "${cpu[pipe]}")
        cs=$(ratio "${cpu[$d]}" "${cpu[spandsp]}")
        echo "ours = sorvel-dtmf decode $(label "$d"), the run that hands over every digit; ratios of medians, wall (cpu)"
        echo "ours/multimon-ng:   $wm ($cm)  goal: at most 0.5, twice multimon-ng's speed: $(verdict "$wm" 0.5)"
        echo "ours/sox | spandsp: $wp ($cp)  goal: at most 1.0, spandsp's speed or better: $(verdict "$wp" 1.0)"
        echo "ours/spandsp:       $ws ($cs)  (spandsp without the conversion to its rate, which ours does inside)"
    done
fi
