#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One simulated hour of reception (bench/soak_reception.cpp): builds the program against the
# core library of a build tree and runs it. Prints memory and open descriptors every
# simulated 10 minutes; asserts nothing. Not part of the test suite.
#
# usage: bench/soak_reception.sh [BUILD_DIR] [VOICE_REGIST_MAX]
#   BUILD_DIR         build tree with src/core/libsorvel_core.a (default: build/)
#   VOICE_REGIST_MAX  the voice-record limit, 1-999 (default 999: no limit within the hour)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/.." && pwd)
build=${1:-$top/build}
max=${2:-999}
lib="$build/src/core/libsorvel_core.a"
[ -f "$lib" ] || { echo "soak_reception: $lib not found; build the tree first (ninja -C $build sorvel_core)" >&2; exit 1; }
out="$build/soak_reception"
g++ -std=c++20 -O2 -Wall -Wextra -ffp-contract=off -I"$top/src/core" -I"$top/tests" "$here/soak_reception.cpp" "$lib" -o "$out"
"$out" "$max"
