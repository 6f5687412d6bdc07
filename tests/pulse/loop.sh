#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A private PulseAudio server whose output can be recorded back, for tests on machines
# with no sound card and no user session.
#
#   loop.sh start DIR   start it (idempotent); DIR becomes its XDG_RUNTIME_DIR
#   loop.sh stop DIR    stop it (idempotent)
#
# Clients reach it with XDG_RUNTIME_DIR=DIR (or PULSE_SERVER=unix:DIR/pulse/native).
# The default sink is the null sink "loop" at 11025 Hz; the default source is "loopin",
# its monitor remapped, because Qt does not list monitor sources as inputs.
set -euo pipefail

usage() {
  echo "usage: $0 start|stop DIR" >&2
  exit 2
}

[ $# -eq 2 ] || usage
action=$1
dir=$2

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
export XDG_RUNTIME_DIR="$dir"
export PULSE_RUNTIME_PATH="$dir/pulse"
export PULSE_STATE_PATH="$dir/state"
export PULSE_SERVER="unix:$dir/pulse/native"
pidfile="$dir/pulse/pid"

answers() {
  timeout 5 pactl info >/dev/null 2>&1
}

# Waits up to 10 s for the server to answer (or, with "gone", to stop answering).
wait_for() {
  local want=$1 i
  for i in $(seq 1 100); do
    if answers; then
      [ "$want" = up ] && return 0
    else
      [ "$want" = gone ] && return 0
    fi
    sleep 0.1
  done
  return 1
}

has_source() {
  pactl list short sources 2>/dev/null | awk '{print $2}' | grep -qx "$1"
}

start() {
  # The server's socket path must fit a sockaddr_un (108 bytes with its terminating zero).
  local socket="$dir/pulse/native"
  if [ ${#socket} -gt 107 ]; then
    echo "loop.sh: $dir is too long a path for the server's socket; use a shorter build directory" >&2
    exit 1
  fi
  if ! answers; then
    mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
    chmod 700 "$dir" "$PULSE_RUNTIME_PATH"
    # A stale pid file of a dead server would make the new one refuse to start.
    rm -f "$pidfile"
    pulseaudio --daemonize=yes --exit-idle-time=-1 -n --use-pid-file=yes \
      --load="module-native-protocol-unix auth-anonymous=1" \
      --load="module-null-sink sink_name=loop rate=11025" \
      --log-target="newfile:$dir/pulseaudio.log" 2>>"$dir/pulseaudio.err"
    if ! wait_for up; then
      echo "loop.sh: the server did not answer; see $dir/pulseaudio.log" >&2
      exit 1
    fi
  fi
  if ! has_source loopin; then
    pactl load-module module-remap-source master=loop.monitor source_name=loopin \
      source_properties=device.description=LoopIn >/dev/null
  fi
  pactl set-default-sink loop
  pactl set-default-source loopin
}

stop() {
  if answers; then
    pactl exit >/dev/null 2>&1 || true
    if ! wait_for gone && [ -f "$pidfile" ]; then
      kill "$(cat "$pidfile")" 2>/dev/null || true
      wait_for gone || true
    fi
  fi
  rm -f "$pidfile"
}

case "$action" in
  start) start ;;
  stop) stop ;;
  *) usage ;;
esac
