#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Key tones on time, the "Play" lamp and the exit, over the private PulseAudio loop; asserts
# nothing. Not part of the test suite.
#
#   1. Six keypad keys pressed at once in Direct mode: how far apart the tones come out of the
#      sound server (onset to onset, beyond the length of one key tone), and how long after
#      the last frame of each key tone the "Play" lamp goes off. Peer: paplay playing the same
#      key tone six times one after another (each paplay ends when the server has drained
#      its stream).
#   2. The exit: from the main window closing to the end of the process, after the six tones.
#
# usage: bench/keytone_timing.sh [BUILD_DIR]        (default: build/)
#        ROUNDS=5 bench/keytone_timing.sh
#
# The sink's monitor is recorded (parec, 10 ms latency) and every piece received is stamped
# on the monotonic clock (stamp_stream.c), which the probe's lines use too; tone_times.c
# finds the tones in the recording and puts them on that clock.
set -euo pipefail
# shellcheck source=bench/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" keytone_timing
build=$(cd "${1:-$top/build}" && pwd)
rounds=${ROUNDS:-5}
keys=6
rate=11025

[ -x "$build/sorvel" ] || die "$build/sorvel not found; build the tree first"
need ninja ninja-build
need gcc gcc
for tool in parec paplay pactl; do
  need "$tool" pulseaudio-utils
done

make_work /tmp # short: the loop's socket path has a limit
pulse=$work/pulse
recorder=
cleanup() {
  [ -n "$recorder" ] && kill "$recorder" 2>/dev/null || true
  "$top/tests/pulse/loop.sh" stop "$pulse" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "== building the probe against $build ($(build_type_of "$build"))"
build_probe keytone_probe "$build"
probe=$work/keytone_probe
helper stamp_stream
helper tone_times

mkdir -p "$work/start" "$work/config/sorvel" "$work/home"
printf '[SOR_VEL]\nVersion=100\n' >"$work/config/sorvel/SORVEL.INI"
printf '\x00\x00' >"$work/start/dtmflst.dt" # an empty code book, so that no message stops the start
export HOME=$work/home XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen
"$top/tests/pulse/loop.sh" start "$pulse" >/dev/null
export XDG_RUNTIME_DIR=$pulse PULSE_SERVER=unix:$pulse/pulse/native
tone_frames=$(cd "$work/start" && "$probe" tone "$work/tone.wav" 2>/dev/null | awk '/^frames /{print $2}')
lead_in=1000

parec -d loop.monitor --rate=$rate --channels=1 --format=s16le --latency-msec=10 2>>"$work/parec.err" |
  "$work/stamp_stream" "$work/rec.raw" "$work/stamps.txt" &
recorder=$!
for _ in $(seq 1 100); do
  [ -s "$work/stamps.txt" ] && break
  sleep 0.1
done
[ -s "$work/stamps.txt" ] || { echo "keytone_timing: the recorder hears nothing" >&2; cat "$work/parec.err" >&2; exit 1; }
sleep 1 # past the recorder's own start

# Runs the probe; its lines go to OUT; appends to $work/exit the milliseconds from its line
# "closing" (the window is asked to close as its close box does) to the end of the process,
# both taken here, on one clock.
run_probe() {
  local out=$1 fifo=$work/probe.fifo line pid closed=
  rm -f "$fifo"
  mkfifo "$fifo"
  (cd "$work/start" && exec "$probe" keys $keys) >"$fifo" 2>>"$work/probe.err" &
  pid=$!
  : >"$out"
  while read -r line; do
    echo "$line" >>"$out"
    if [ "${line%% *}" = closing ]; then closed=$(date +%s%N); fi
  done <"$fifo"
  wait "$pid" || { echo "keytone_timing: the probe failed; its errors:" >&2; cat "$work/probe.err" >&2; exit 1; }
  [ -n "$closed" ] || { echo "keytone_timing: the probe never closed its window" >&2; exit 1; }
  awk -v a="$closed" -v b="$(date +%s%N)" 'BEGIN {printf "%.1f\n", (b - a) / 1e6}' >>"$work/exit"
}

: >"$work/exit"
: >"$work/order"
for round in $(seq 1 "$rounds"); do
  run_probe "$work/ours.$round"
  echo ours >>"$work/order"
  sleep 1
  for _ in $(seq 1 $keys); do
    paplay "$work/tone.wav"
  done
  echo peer >>"$work/order"
  sleep 1
done
sleep 0.5
kill "$recorder" 2>/dev/null || true
wait "$recorder" 2>/dev/null || true
recorder=

"$work/tone_times" "$work/rec.raw" "$work/stamps.txt" $rate >"$work/tones"
found=$(wc -l <"$work/tones")
if [ "$found" -ne $((2 * keys * rounds)) ]; then
  echo "keytone_timing: found $found tones in the recording, expected $((2 * keys * rounds))" >&2
  exit 1
fi

# Per run: the gaps beyond one key tone between onsets, the whole six against six lengths.
awk -v keys=$keys -v rate=$rate -v len="$tone_frames" -v lead=$lead_in -v work="$work" '
  function ms(ns) { return ns / 1e6 }
  BEGIN { lenms = len * 1000 / rate }
  NR == FNR { order[NR] = $1; next }
  {
    i = FNR - 1; run = int(i / keys) + 1; k = i % keys
    onset[run, k] = $1
  }
  END {
    printf "key tone: %d frames = %.1f ms (lead-in %d, tone, tail)\n", len, lenms, lead
    for (run = 1; run <= FNR / keys; ++run) {
      who = order[run]
      for (k = 1; k < keys; ++k)
        print who, (onset[run, k] - onset[run, k - 1]) / 1e6 - lenms > (work "/gaps." who)
      total = (onset[run, keys - 1] - onset[run, 0]) / 1e6 + lenms
      print who, total, total / (keys * lenms) > (work "/totals." who)
      if (who == "ours") {
        r = ++ours
        # The end of each key tone: its last frame (the tail is silent), from its tone onset.
        for (k = 0; k < keys; ++k)
          print onset[run, k] + (len - lead) * 1e9 / rate > (work "/ends." r)
      }
    }
  }' "$work/order" "$work/tones"

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
maximum() { sort -n | tail -n 1; }

: >"$work/lamp"
: >"$work/done"
for round in $(seq 1 "$rounds"); do
  # The end of each playback as the program saw it (the last one is the lamp going off)
  # against the last frame of its tone in the recording.
  grep -E '^(tone-end|play-off) ' "$work/ours.$round" | awk '{print $2}' | paste - "$work/ends.$round" |
    awk '{printf "%.1f\n", ($1 - $2) / 1e6}' >>"$work/done"
  grep '^play-off ' "$work/ours.$round" | awk '{print $2}' | paste - <(tail -n 1 "$work/ends.$round") |
    awk '{printf "%.1f\n", ($1 - $2) / 1e6}' >>"$work/lamp"
done
echo
echo "== $keys queued key tones in Direct mode, $rounds rounds, private PulseAudio loop (sink monitor recorded)"
for who in ours peer; do
  label=$([ $who = ours ] && echo "sorvel, keys pressed at once" || echo "peer: paplay, one after another")
  g_med=$(awk '{print $2}' "$work/gaps.$who" | median)
  g_max=$(awk '{print $2}' "$work/gaps.$who" | maximum)
  t_med=$(awk '{print $2}' "$work/totals.$who" | median)
  r_med=$(awk '{print $3}' "$work/totals.$who" | median)
  printf '%-34s gap beyond a tone: median %7.1f ms  max %7.1f ms;  six tones %7.1f ms = %.2f x their length\n' \
    "$label" "$g_med" "$g_max" "$t_med" "$r_med"
done
awk -v a="$(awk '{print $2}' "$work/totals.ours" | median)" -v b="$(awk '{print $2}' "$work/totals.peer" | median)" \
  -v g="$(awk '{print $2}' "$work/gaps.ours" | maximum)" 'BEGIN {
  printf "ratio sorvel/peer (six tones, median): %.2f; goal: no gap beyond 50 ms: %s\n", a / b, (g <= 50 ? "met" : "missed") }'
printf 'end of each playback reported after its last frame was played: median %.1f ms  max %.1f ms\n' \
  "$(median <"$work/done")" "$(maximum <"$work/done")"
l_max=$(maximum <"$work/lamp")
printf '"Play" lamp off after the last frame of the sixth tone: median %.1f ms  max %.1f ms; goal within 100 ms: %s\n' \
  "$(median <"$work/lamp")" "$l_max" "$(awk -v m="$l_max" 'BEGIN {print (m <= 100 ? "met" : "missed")}')"
echo
echo "== exit: from the main window's close box to the end of the process, $rounds rounds"
printf 'sorvel after six key tones: median %.1f ms  max %.1f ms; goal within 300 ms: %s\n' \
  "$(median <"$work/exit")" "$(maximum <"$work/exit")" \
  "$(awk -v m="$(maximum <"$work/exit")" 'BEGIN {print (m <= 300 ? "met" : "missed")}')"
