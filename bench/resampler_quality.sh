#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The libsoxr quality recipes measured on the DTMF band and on speed (resampler_quality.cpp),
# the figures behind the recipe that src/core/receive/Resampler.cpp uses. Prints; asserts nothing.
#
# usage: bench/resampler_quality.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
command -v g++ >/dev/null || { echo "resampler_quality: g++ not found" >&2; exit 1; }
pkg-config --exists soxr || { echo "resampler_quality: install the Debian package libsoxr-dev" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/resampler_quality.XXXXXX")
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046 # pkg-config prints several words on purpose
g++ -O2 -std=c++20 -Wall -Wextra -o "$work/resampler_quality" "$here/resampler_quality.cpp" $(pkg-config --cflags --libs soxr)
"$work/resampler_quality"
