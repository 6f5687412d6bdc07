#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The man page's command line for an archive on many machines, run on this machine alone
# (the login ":" in the nodes file): every recording's code comes out once, as one JSON line
# naming its file, however the batches fall.
# Usage: parallel-archive.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export PATH="$build:$PATH"

mkdir -p "$scratch/archive/2026/12" "$scratch/archive/2027/01"
for i in $(seq 1 24); do
  dir=$([ $((i % 2)) -eq 0 ] && echo 2026/12 || echo 2027/01)
  sorvel-dtmf encode "${i}#" -o "$scratch/archive/$dir/call $i.wav"
done
printf '2/:\n' > "$scratch/nodes"

cd "$scratch/archive" && find . -name '*.wav' -print0 |
    parallel -0 -X -j 1 --sshloginfile ../nodes \
        sorvel-dtmf decode --json > ../codes.jsonl

# The same lines as the files give one by one, whatever their order.
(cd "$scratch/archive" && find . -name '*.wav' -exec sorvel-dtmf decode --json {} \;) |
    LC_ALL=C sort > "$scratch/expected.jsonl"
if [ "$(wc -l < "$scratch/expected.jsonl")" -ne 24 ] || ! grep -q '"code": "17#"' "$scratch/expected.jsonl"; then
  echo "parallel-archive: the files alone do not give their codes" >&2
  exit 1
fi
LC_ALL=C sort "$scratch/codes.jsonl" > "$scratch/merged.jsonl"
if ! diff -u "$scratch/expected.jsonl" "$scratch/merged.jsonl"; then
  echo "parallel-archive: the merged JSON lines differ (- expected, + merged)" >&2
  exit 1
fi
echo "parallel-archive: $(wc -l < "$scratch/merged.jsonl") codes merged"
