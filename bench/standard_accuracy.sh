#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Accuracy of sorvel-dtmf's two detectors against multimon-ng, spandsp and dtmf2num on a corpus
# made here: levels, frequency offsets, twist, white noise, speech, one-sided stereo and a
# telephone chain. Prints correct/missed/false digits per condition; asserts nothing.
#
# usage: bench/standard_accuracy.sh [BUILD_DIR]
#   BUILD_DIR    build tree holding sorvel-dtmf (default: build/ at the top of the repository)
# environment: SECONDS_PER_ROW (60), SEED (7), KEEP (set: keep the corpus and print where)
set -euo pipefail

# shellcheck source=bench/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" standard_accuracy
case "${1:-}" in
-h | --help)
    print_help
    exit 0
    ;;
esac
build=${1:-$top/build}
row_seconds=${SECONDS_PER_ROW:-60}
seed=${SEED:-7}
if ! [[ "$row_seconds" =~ ^[1-9][0-9]*$ && "$seed" =~ ^[0-9]+$ ]]; then
    echo "standard_accuracy: SECONDS_PER_ROW and SEED must be positive integers" >&2
    exit 2
fi

need_spandsp
need sox sox
need multimon-ng multimon-ng
need dtmf2num dtmf2num
need espeak-ng espeak-ng
need_ours "$build"
"$ours" decode --help 2>&1 | grep -q -- "--detector" || die "$ours has no --detector option; rebuild it"

# sox's warnings about clipped samples in the speech mixes are expected: keep them off the table.
export SOX_OPTS="-V1"

make_work
if [[ -n "${KEEP:-}" ]]; then
    trap 'echo "corpus kept in $work"' EXIT
fi

helper gen_keypad -lm
helper align_digits
# shellcheck disable=SC2046 # pkg-config prints several words on purpose
helper spandsp_dtmf $(pkg-config --cflags --libs spandsp)

# --- speech: espeak-ng in several voices, languages, pitches and speeds --------------------
english="Thank you for calling. All of our lines are busy at the moment, please stay on the line and your call will be answered in turn. For opening hours, press one. The office at seven hundred and seventy Harbour Road is open from nine in the morning to half past five. Our number is zero one four nine six, three five two, eight eight one. She sells sea shells by the sea shore. Whistling, humming and singing: la la la, ooh, aah, mmm, eee."
german="Guten Tag, Sie sind mit der Zentrale verbunden. Bitte haben Sie einen Moment Geduld. Die Nummer lautet null sechs neun, vier drei zwei eins, acht sieben. Fischers Fritz fischt frische Fische, frische Fische fischt Fischers Fritz."
french="Bonjour, vous êtes bien au standard. Tous nos conseillers sont actuellement en ligne, merci de patienter. Notre numéro est le zéro un, quarante-deux, soixante-dix-sept. Un chasseur sachant chasser doit savoir chasser sans son chien."
spanish="Buenos días, gracias por llamar. En este momento todos nuestros operadores están ocupados. Nuestro número es el nueve uno, cuatro cinco seis. Tres tristes tigres tragaban trigo en un trigal."
speech_parts=()
n=0
for voice_text in "en-us:$english" "en-us+f3:$english" "en-gb+m3:$english" "en-gb-x-rp+f4:$english" \
    "de+f2:$german" "de+m1:$german" "fr+f1:$french" "fr+m4:$french" "es+f5:$spanish" "es+m2:$spanish" \
    "it+f2:$english" "nl+m3:$german"; do
    voice=${voice_text%%:*}
    text=${voice_text#*:}
    for ps in "35 150" "55 175" "80 200"; do
        read -r pitch speed <<<"$ps"
        n=$((n + 1))
        espeak-ng -v "$voice" -p "$pitch" -s "$speed" -w "$work/speech-$n.wav" "$text"
        speech_parts+=("$work/speech-$n.wav")
    done
done
sox "${speech_parts[@]}" -r 8000 "$work/speech-8000.wav" gain -n -3
rm -f "${speech_parts[@]}"
speech_seconds=$(soxi -D "$work/speech-8000.wav")

# rms FILE: the RMS amplitude of a file (full scale 1).
rms() { sox "$1" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}'; }

# --- the corpus ------------------------------------------------------------------------------
# Each row: a WAV given to every decoder and the digits sent (none for a row that must decode
# nothing). Rows: NAME|WAV|TRUTH|RATE (the rate of the WAV).
rows=()
digits() { # digits NAME RATE TONE_MS GAP_MS LOW_DB HIGH_DB LOW_F HIGH_F: a mono row
    "$work/gen_keypad" "$seed" "$row_seconds" "$2" "$3" "$4" "$5" "$6" "$7" "$8" "$work/$1.wav" "$work/$1.txt"
}
add() { rows+=("$1|$work/$2.wav|$work/$3.txt"); }

digits clean8 8000 100 100 -10 -10 1 1 && add "clean, -10 dBFS per tone, 8000 Hz" clean8 clean8
digits clean44 44100 100 100 -10 -10 1 1 && add "clean, 44100 Hz" clean44 clean44
digits clean48 48000 100 100 -10 -10 1 1 && add "clean, 48000 Hz" clean48 clean48
for db in 30 40 50; do
    digits "level$db" 8000 100 100 "-$db" "-$db" 1 1 && add "level -$db dBFS per tone" "level$db" "level$db"
done
digits short 8000 40 40 -10 -10 1 1 && add "40 ms tones, 40 ms pauses" short short
for f in +1.5 -1.5 +2 -2; do
    factor=$(awk -v p="$f" 'BEGIN {printf "%.4f", 1 + p / 100}')
    digits "offset$f" 16000 100 100 -10 -10 "$factor" "$factor" && add "offset $f %" "offset$f" "offset$f"
done
: >"$work/none.txt"
for f in +3.5 -3.5; do
    factor=$(awk -v p="$f" 'BEGIN {printf "%.4f", 1 + p / 100}')
    digits "offset$f" 16000 100 100 -10 -10 "$factor" "$factor" && add "offset $f % (none due)" "offset$f" none
done
digits twistHigh 8000 100 100 -18 -10 1 1 && add "twist +8 dB (high group louder)" twistHigh twistHigh
digits twistLow 8000 100 100 -10 -18 1 1 && add "twist -8 dB (high group quieter)" twistLow twistLow

# White noise against the power of the tones while they sound (each sine at -26 dBFS: the pair's
# RMS is 0.05); sox's white noise is uniform, RMS = amplitude / sqrt(3).
digits noisy 8000 100 100 -26 -26 1 1
for snr in 10 3 0; do
    amp=$(awk -v s="$snr" 'BEGIN {printf "%.6f", sqrt(3) * 0.05 * 10 ^ (-s / 20)}')
    sox -D -n -r 8000 -c 1 -b 16 "$work/noise$snr.wav" synth "$(soxi -D "$work/noisy.wav")" whitenoise vol "$amp"
    sox -D -m -v 1 "$work/noisy.wav" -v 1 "$work/noise$snr.wav" -b 16 "$work/snr$snr.wav"
    rows+=("white noise, $snr dB SNR|$work/snr$snr.wav|$work/noisy.txt")
done

# Speech at the power of the tones (0 dB) and 6 dB above them (-6 dB), over the whole speech.
speech_rms=$(rms "$work/speech-8000.wav")
sox -D "$work/speech-8000.wav" "$work/speech-cut.wav" trim 0 "$(soxi -D "$work/noisy.wav")"
for sir in 0 -6; do
    gain=$(awk -v r="$speech_rms" -v s="$sir" 'BEGIN {printf "%.6f", 0.05 * 10 ^ (-s / 20) / r}')
    sox -D -m -v 1 "$work/noisy.wav" -v "$gain" "$work/speech-cut.wav" -b 16 "$work/speech$sir.wav"
    rows+=("speech mixed in, $sir dB|$work/speech$sir.wav|$work/noisy.txt")
done
rows+=("speech alone, $(printf '%.0f' "$speech_seconds") s, 12 voices|$work/speech-8000.wav|$work/none.txt")

# Stereo call recordings: the digits on the left, the right silent or speaking.
sox -D -n -r 8000 -c 1 -b 16 "$work/silence.wav" trim 0 "$(soxi -D "$work/noisy.wav")"
sox -D -M "$work/noisy.wav" "$work/silence.wav" "$work/stereo-silent.wav"
gain=$(awk -v r="$speech_rms" 'BEGIN {printf "%.6f", 0.05 / r}')
sox -D -M "$work/noisy.wav" -v "$gain" "$work/speech-cut.wav" "$work/stereo-speech.wav"
rows+=("stereo, digits left, right silent|$work/stereo-silent.wav|$work/noisy.txt")
rows+=("stereo, digits left, right speaking|$work/stereo-speech.wav|$work/noisy.txt")

# A telephone chain: 300-3400 Hz, 8000 Hz mu-law, each sine at -25 dBFS (about -22 dBm0).
digits phone 16000 100 100 -25 -25 1 1
sox -D "$work/phone.wav" -r 8000 -e u-law "$work/telephone.wav" sinc 300-3400
rows+=("telephone: 300-3400 Hz, 8 kHz mu-law, -25 dBFS|$work/telephone.wav|$work/phone.txt")

# --- decoding --------------------------------------------------------------------------------
decoders=(standard program multimon spandsp dtmf2num)
labels=("standard" "program" "multimon-ng" "spandsp" "dtmf2num")

# decode NAME WAV: the digits found, on one line, in $work/out.digits.
decode() {
    local name=$1 wav=$2 mono=$work/mono.wav
    case "$name" in
    standard) "$ours" decode --detector standard --blank 0 "$wav" | tr -d ' \t\r\n' >"$work/out.digits" ;;
    program) "$ours" decode --detector program --blank 0 "$wav" | tr -d ' \t\r\n' >"$work/out.digits" ;;
    multimon)
        sox -D "$wav" -t raw -e signed-integer -b 16 -c 1 -r 22050 "$work/in.raw"
        multimon-ng -q -a DTMF -t raw "$work/in.raw" 2>/dev/null | sed -n 's/^DTMF: \(.\).*/\1/p' | tr -d '\n' >"$work/out.digits"
        ;;
    spandsp)
        sox -D "$wav" -t raw -e signed-integer -b 16 -c 1 -r 8000 "$work/in.raw"
        "$work/spandsp_dtmf" "$work/in.raw" | tr -d ' \t\r\n' >"$work/out.digits"
        ;;
    dtmf2num)
        sox -D "$wav" -e signed-integer -b 16 -c 1 "$mono"
        dtmf2num "$mono" 2>/dev/null | sed -n 's/^- DTMF numbers: *//p' | tr -d ' \t\r\n' >"$work/out.digits"
        ;;
    esac
}

printf '%-44s' "condition (digits sent)"
for l in "${labels[@]}"; do printf ' %15s' "$l"; done
printf '  %s\n' "goal"
printf '%-44s' ""
for l in "${labels[@]}"; do printf ' %15s' "ok/miss/false"; done
printf '\n'
rows_met=0
for row in "${rows[@]}"; do
    IFS='|' read -r name wav truth <<<"$row"
    sent=$(tr -d ' \t\r\n' <"$truth" | wc -c)
    printf '%-44s' "$name ($sent)"
    declare -A correct=() wrong=()
    for i in "${!decoders[@]}"; do
        d=${decoders[$i]}
        decode "$d" "$wav"
        read -r ok sub miss extra _ _ < <("$work/align_digits" "$truth" "$work/out.digits")
        correct[$d]=$ok
        wrong[$d]=$((sub + extra))
        printf ' %15s' "$ok/$miss/$((sub + extra))"
    done
    # The goal: at least the correct digits of the best peer and no more false ones than it.
    best=""
    for p in multimon spandsp dtmf2num; do
        if [[ -z "$best" ]] || ((correct[$p] > correct[$best])) ||
            ((correct[$p] == correct[$best] && wrong[$p] < wrong[$best])); then
            best=$p
        fi
    done
    if ((correct[standard] >= correct[$best] && wrong[standard] <= wrong[$best])); then
        printf '  %s\n' "met"
        rows_met=$((rows_met + 1))
    else
        printf '  %s\n' "MISSED (best peer: $best)"
    fi
    unset correct wrong
done
echo
echo "standard detector meets the goal in $rows_met of ${#rows[@]} conditions" \
    "(at least the best peer's correct digits, no more false ones)"
