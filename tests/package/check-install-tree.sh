#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install into a scratch prefix leaves exactly the expected files, and every one of
# them is usable where it lies (the installed program finds its installed help).
# Usage: check-install-tree.sh BUILD_DIR SCRATCH EXPECTED_LIST SOURCE_DIR
set -euo pipefail
build=$1 scratch=$2 expected=$3 source=$4

rm -rf "$scratch"
mkdir -p "$scratch"
cmake --install "$build" --prefix "$scratch/prefix" > "$scratch/install.log"

(cd "$scratch/prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) > "$scratch/actual.txt"
# The command-line tool's man page is installed only once its source exists.
if [ -e "$source/tools/sorvel-dtmf.1" ]; then
  LC_ALL=C sort "$expected" > "$scratch/expected.txt"
else
  grep -v '^share/man/man1/sorvel-dtmf\.1\.gz$' "$expected" | LC_ALL=C sort > "$scratch/expected.txt"
fi
if ! diff -u "$scratch/expected.txt" "$scratch/actual.txt"; then
  echo "check-install-tree: the installed files differ from $expected (- expected, + installed)" >&2
  exit 1
fi

# Installed pages are the ones the build assembled, byte for byte.
diff -r "$build/share/sorvel/help" "$scratch/prefix/share/sorvel/help"

help_dir=$(SORVEL_PRINT_HELP_DIR=1 timeout 20 "$scratch/prefix/bin/sorvel")
if [ "$help_dir" != "$scratch/prefix/share/sorvel/help" ]; then
  echo "check-install-tree: the installed program looks for its help in '$help_dir'" >&2
  exit 1
fi
echo "check-install-tree: $(wc -l < "$scratch/actual.txt") files as expected"
