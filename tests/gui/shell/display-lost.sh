#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop goes away under the running program, its X server first, as at a logout where
# the session ends before the program is asked to close: Qt then ends the process at once.
# The code book and the settings must be saved all the same.
#
#   display-lost.sh BUILD_DIR
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
xpid=
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  [ -n "$xpid" ] && kill -TERM "$xpid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "display-lost.sh: $*" >&2; exit 1; }

mkdir -p "$scratch/start" "$scratch/config" "$scratch/run"
chmod 700 "$scratch/run"
printf '\x01\x00\x04\x00Home\x03\x00123' >"$scratch/book"
cp "$scratch/book" "$scratch/start/dtmflst.dt"

# A display number of its own, away from those xvfb-run -a hands out.
display=$((100 + $$ % 800))
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp 2>"$scratch/xvfb.log" &
xpid=$!
for _ in $(seq 1 100); do
  [ -S "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
[ -S "/tmp/.X11-unix/X$display" ] || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"

export DISPLAY=":$display" QT_QPA_PLATFORM=xcb HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" \
  XDG_RUNTIME_DIR="$scratch/run"
(cd "$scratch/start" && exec "$build/sorvel") 2>"$scratch/sorvel.err" &
pid=$!
timeout 20 xdotool search --sync --name '^Sorvelintaka - ' >/dev/null || fail "the main window did not appear"
# Shown, and then waiting for events in its event loop (its main thread asleep in poll).
for _ in $(seq 1 200); do
  grep -q poll "/proc/$pid/wchan" 2>/dev/null && break
  sleep 0.05
done
grep -q poll "/proc/$pid/wchan" || fail "the program did not come to wait for events"
# Only the program's own saving can bring these back.
rm "$scratch/start/dtmflst.dt" "$scratch/config/sorvel/SORVEL.INI"

kill -TERM "$xpid"
wait "$xpid" || true
xpid=
status=0
timeout 20 tail --pid="$pid" -f /dev/null || fail "the program went on without its display"
wait "$pid" || status=$?
pid=
[ "$status" -lt 128 ] || fail "the program was killed by signal $((status - 128)): $(cat "$scratch/sorvel.err")"
cmp -s "$scratch/book" "$scratch/start/dtmflst.dt" || fail "the code book was not saved (exit status $status)"
grep -qx 'Version=100' "$scratch/config/sorvel/SORVEL.INI" || fail "the settings were not saved"
echo "code book and settings saved; the program ended with status $status"
