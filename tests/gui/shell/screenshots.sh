#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the program as a user would, under a virtual X server, with a small code book, and
# takes screenshots of the main window, the settings dialog (Ctrl+M) and the code window
# (menu "コード編集" > "拡張窓"), by key presses. Then ends it with SIGTERM, which must close
# it cleanly.
#
#   screenshots.sh BUILD_DIR OUT_DIR
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR OUT_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)

if [ "${SORVEL_SCREENSHOT_DISPLAY:-}" != 1 ]; then
  # A display number of its own first: xvfb-run -a alone races other tests starting beside it.
  exec env SORVEL_SCREENSHOT_DISPLAY=1 xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1024x768x24" "$0" "$build" "$out"
fi

scratch=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/start" "$scratch/config" "$scratch/run"
chmod 700 "$scratch/run"

# One code-book entry: 16-bit little-endian lengths, CP932 text.
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8)))"; }
entry() {
  local title code
  title=$(printf '%s' "$1" | iconv -f UTF-8 -t CP932 | od -An -v -tx1 | tr -d ' \n')
  code=$2
  le16 $((${#title} / 2))
  printf "$(echo "$title" | sed 's/../\\x&/g')"
  le16 ${#code}
  printf '%s' "$code"
}
{
  le16 3
  entry "自宅" "0312345678"
  entry "会社の代表番号" "0669876543#"
  entry "Voice mail" "*86_1234#"
} >"$scratch/start/dtmflst.dt"

export QT_QPA_PLATFORM=xcb HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run"
(cd "$scratch/start" && exec "$build/sorvel") &
pid=$!

window=$(timeout 20 xdotool search --sync --name '^Sorvelintaka - ' | head -n 1)
[ -n "$window" ] || { echo "screenshots.sh: the main window did not appear" >&2; exit 1; }
sleep 1
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool type --delay 50 '0312345678'
sleep 0.5
"$build/sorvel-xshot" "$out/main-window.png" "$window"

xdotool key ctrl+m
sleep 1.5
"$build/sorvel-xshot" "$out/settings-dialog.png"
xdotool key Escape
sleep 1

# The menu bar from the keyboard: Alt, then to "コード編集", open it, "拡張窓(&W)".
xdotool key alt
sleep 0.3
xdotool key Right Down
sleep 0.5
xdotool key w
sleep 1.5
"$build/sorvel-xshot" "$out/code-window.png"
xdotool key Escape
sleep 0.5

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || { echo "screenshots.sh: the program ended with status $status" >&2; exit 1; }
[ -s "$scratch/config/sorvel/SORVEL.INI" ] || { echo "screenshots.sh: no profile saved" >&2; exit 1; }
for f in main-window settings-dialog code-window; do
  [ -s "$out/$f.png" ] || { echo "screenshots.sh: no $f.png" >&2; exit 1; }
done
echo "screenshots in $out"
