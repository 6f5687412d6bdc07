#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build tree, unpacks it into a scratch directory and uses
# what it holds: the command-line tool encodes and decodes a code, the program finds its help,
# the man pages render without warnings and the dependencies were computed.
# Usage: check-deb.sh BUILD_DIR SCRATCH SOURCE_DIR
set -euo pipefail
build=$1 scratch=$2 source=$3

rm -rf "$scratch"
mkdir -p "$scratch"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" > "$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; exit 1; }
debs=("$scratch"/out/sorvel_*.deb)
[ -f "${debs[0]}" ] || { echo "check-deb: cpack made no sorvel_*.deb" >&2; cat "$scratch/cpack.log" >&2; exit 1; }
deb=${debs[0]}
echo "check-deb: built $(basename "$deb")"

dpkg-deb -I "$deb" > "$scratch/info.txt"
cat "$scratch/info.txt"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6widgets6 libqt6multimedia6 qt6-translations-l10n; do
  if ! grep -q "\b$lib\b" <<< "$depends"; then
    echo "check-deb: Depends lacks $lib: $depends" >&2
    exit 1
  fi
done
version=$(sed -n 's/^project(Sorvelintaka VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
  { echo "check-deb: version $(dpkg-deb -f "$deb" Version), project says $version" >&2; exit 1; }

# Everything below /usr, nothing from the build machine's paths.
dpkg-deb -c "$deb" | awk '{print $6}' > "$scratch/contents.txt"
if grep -v '^\./usr/' "$scratch/contents.txt" | grep -v '^\./$'; then
  echo "check-deb: files outside /usr" >&2
  exit 1
fi

# Debian's own checks: errors fail, warnings are shown.
lintian --fail-on error "$deb" || { echo "check-deb: lintian finds errors" >&2; exit 1; }

root="$scratch/root"
dpkg-deb -x "$deb" "$root"

code='0123456789*#ABCD'
"$root/usr/bin/sorvel-dtmf" encode "$code" -o "$scratch/code.wav"
decoded=$("$root/usr/bin/sorvel-dtmf" decode "$scratch/code.wav")
if ! grep -qF -- "$code" <<< "$decoded"; then
  echo "check-deb: decoding gave '$decoded', not $code" >&2
  exit 1
fi

help_dir=$(SORVEL_PRINT_HELP_DIR=1 timeout 20 "$root/usr/bin/sorvel")
if [ "$help_dir" != "$root/usr/share/sorvel/help" ] || [ ! -f "$help_dir/index.html" ]; then
  echo "check-deb: the unpacked program looks for its help in '$help_dir'" >&2
  exit 1
fi

pages=("$root"/usr/share/man/man1/sorvel.1.gz)
[ -e "$source/tools/sorvel-dtmf.1" ] && pages+=("$root"/usr/share/man/man1/sorvel-dtmf.1.gz)
pages+=("$root"/usr/share/man/man5/dtmflst.dt.5.gz)
for page in "${pages[@]}"; do
  [ -f "$page" ] || { echo "check-deb: no $(basename "$page") in the package" >&2; exit 1; }
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
  if [ -n "$warnings" ]; then
    echo "check-deb: man $(basename "$page") warns:" >&2
    echo "$warnings" >&2
    exit 1
  fi
done
echo "check-deb: package checked"
