#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two figures of the program as a user meets it, each against a peer measured in the same run;
# asserts nothing. Not part of the test suite.
#
#   1. Start-up: from starting the process to the first paint of the main window, with a code
#      book of 1000 entries (goal: under 300 ms). Peer: an empty Qt main window of the same
#      size, from process start to its first paint. Under a virtual X server (xvfb-run) when
#      there is one, else offscreen.
#   2. CPU while receiving silence: the program's CPU time over RECEIVE_SECONDS of reception
#      from the private PulseAudio loop's silent source (goal: under 1 % of one core). Peer:
#      parec recording the same source over the same seconds.
#
# usage: bench/startup_cpu.sh [BUILD_DIR]        (default: build/)
#        ROUNDS=15 RECEIVE_SECONDS=60 bench/startup_cpu.sh
#
# The probe (startup_probe.cpp) runs the program's own start-up code; it is compiled and
# linked with the very commands the build tree uses for the program.
set -euo pipefail
# shellcheck source=bench/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh" startup_cpu
build=$(cd "${1:-$top/build}" && pwd)
rounds=${ROUNDS:-15}
receive_seconds=${RECEIVE_SECONDS:-60}

# The start-up is timed on a real X server when there is one to start.
if [ "${SORVEL_BENCH_DISPLAY:-}" != 1 ] && command -v xvfb-run >/dev/null; then
  exec env SORVEL_BENCH_DISPLAY=1 xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1024x768x24" "$0" "$build"
fi

[ -x "$build/sorvel" ] || die "$build/sorvel not found; build the tree first"
need ninja ninja-build
for tool in parec pactl; do
  need "$tool" pulseaudio-utils
done

make_work /tmp # short: the loop's socket path has a limit
pulse=
cleanup() {
  [ -n "$pulse" ] && "$top/tests/pulse/loop.sh" stop "$pulse" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "== building the probe against $build ($(build_type_of "$build"))"
build_probe startup_probe "$build"
probe=$work/startup_probe

# A user's directory: the profile of an earlier run and a book of 1000 entries.
mkdir -p "$work/start" "$work/config/sorvel" "$work/run"
chmod 700 "$work/run"
printf '[SOR_VEL]\nVersion=100\n' >"$work/config/sorvel/SORVEL.INI"
{
  printf '\xe8\x03'
  for i in $(seq 1 1000); do
    title=$(printf 'Entry %04d' "$i")
    code=$(printf '03%08d#' "$i")
    printf "\\x$(printf %02x ${#title})\\x00%s\\x$(printf %02x ${#code})\\x00%s" "$title" "$code"
  done
} >"$work/start/dtmflst.dt"
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
minimum() { sort -n | head -n 1; }

# Microseconds from starting `probe MODE` to its first line.
time_to_line() {
  local fifo=$work/line.fifo line t0 t1 pid
  rm -f "$fifo"
  mkfifo "$fifo"
  t0=$(date +%s%N)
  (cd "$work/start" && exec "$probe" "$@") >"$fifo" 2>>"$work/probe.err" &
  pid=$!
  read -r line <"$fifo"
  t1=$(date +%s%N)
  wait "$pid" || { echo "startup_cpu: the probe failed ($*); see its errors:" >&2; cat "$work/probe.err" >&2; exit 1; }
  [ "$line" = painted ] || { echo "startup_cpu: the probe said '$line'" >&2; exit 1; }
  echo $(((t1 - t0) / 1000))
}

run_startup() {
  local i
  : >"$work/sorvel.us"
  : >"$work/peer.us"
  time_to_line sorvel >/dev/null # warms the page cache and the font cache
  time_to_line peer >/dev/null
  for i in $(seq 1 "$rounds"); do
    # Alternate which one goes first, so neither always follows the other.
    if [ $((i % 2)) -eq 0 ]; then
      time_to_line sorvel >>"$work/sorvel.us"
      time_to_line peer >>"$work/peer.us"
    else
      time_to_line peer >>"$work/peer.us"
      time_to_line sorvel >>"$work/sorvel.us"
    fi
  done
}

if [ -n "${DISPLAY:-}" ]; then
  platform="xcb under Xvfb"
  export QT_QPA_PLATFORM=xcb
else
  platform="offscreen"
  export QT_QPA_PLATFORM=offscreen
fi
run_startup

ms() { awk -v us="$1" 'BEGIN {printf "%.1f", us / 1000}'; }
s_med=$(median <"$work/sorvel.us")
s_min=$(minimum <"$work/sorvel.us")
p_med=$(median <"$work/peer.us")
p_min=$(minimum <"$work/peer.us")
echo
echo "== start-up to the first paint of the main window, $rounds rounds, $platform"
printf '%-46s median %8s ms   min %8s ms\n' "sorvel, code book of 1000 entries" "$(ms "$s_med")" "$(ms "$s_min")"
printf '%-46s median %8s ms   min %8s ms\n' "peer: empty Qt main window" "$(ms "$p_med")" "$(ms "$p_min")"
awk -v s="$s_med" -v p="$p_med" 'BEGIN {
  printf "ratio sorvel/peer (median): %.2f; sorvel beyond the peer: %.1f ms; goal under 300 ms: %s\n",
         s / p, (s - p) / 1000, (s < 300000 ? "met" : "missed") }'

echo
echo "== CPU while receiving silence for $receive_seconds s (private PulseAudio loop)"
pulse=$work/pulse
"$top/tests/pulse/loop.sh" start "$pulse" >/dev/null
export XDG_RUNTIME_DIR=$pulse PULSE_SERVER=unix:$pulse/pulse/native
tck=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

fifo=$work/receive.fifo
mkfifo "$fifo"
(cd "$work/start" && QT_QPA_PLATFORM=offscreen exec "$probe" receive $((receive_seconds + 3))) >"$fifo" 2>>"$work/probe.err" &
program=$!
read -r line <"$fifo"
[ "$line" = receiving ] || { echo "startup_cpu: the probe said '$line'" >&2; cat "$work/probe.err" >&2; exit 1; }
parec --rate=11025 --channels=1 --format=s16le >/dev/null 2>>"$work/parec.err" &
peer=$!
sleep 1 # both streams past their start
p0=$(cpu_ticks "$program")
q0=$(cpu_ticks "$peer")
sleep $((receive_seconds - 1))
p1=$(cpu_ticks "$program")
q1=$(cpu_ticks "$peer")
kill -TERM "$peer"
wait "$peer" 2>/dev/null || true
wait "$program" || { echo "startup_cpu: the receiving probe failed" >&2; cat "$work/probe.err" >&2; exit 1; }
seconds=$((receive_seconds - 1))
awk -v p=$((p1 - p0)) -v q=$((q1 - q0)) -v t="$tck" -v s="$seconds" 'BEGIN {
  printf "%-46s %8.2f s CPU in %d s = %5.2f %% of one core\n", "sorvel, receiving", p / t, s, 100 * p / t / s
  printf "%-46s %8.2f s CPU in %d s = %5.2f %% of one core\n", "peer: parec on the same source", q / t, s, 100 * q / t / s
  if (q > 0) printf "ratio sorvel/peer: %.2f; ", p / q; else printf "ratio sorvel/peer: peer used no measurable CPU; "
  printf "goal under 1 %% of one core: %s\n", (100 * p / t / s < 1 ? "met" : "missed") }'
