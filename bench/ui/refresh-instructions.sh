#!/usr/bin/env bash
# The instructions of one refresh of 1,000 rows, with the grid's row hint wired and without
# it, counted by callgrind: the two differ by less than one instruction per row (the hint
# costs the refresh nothing; the two windows' heaps differ by a few dozen instructions).
# usage: bench/ui/refresh-instructions.sh BUILD_DIR (a build without sanitizers: release)
set -euo pipefail
build=${1:?usage: refresh-instructions.sh BUILD_DIR}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --collect-atstart=no \
  --callgrind-out-file="$scratch/out" "$build/bench/ui/refresh_instructions" 2>"$scratch/log" ||
  { cat "$scratch/log" >&2; exit 1; }
count() {  # the total of the dump whose trigger names $1
  grep -l "Client Request: $1" "$scratch"/out* | head -1 | xargs sed -n 's/^totals: *//p'
}
wired=$(count "refresh with the row hint")
bare=$(count "refresh without a row hint")
echo "one refresh of 1,000 rows, instructions: with the row hint $wired, without $bare"
rows=1000
if [ -z "$wired" ] || [ -z "$bare" ] || [ $((wired > bare ? wired - bare : bare - wired)) -ge $rows ]; then
  echo "refresh-instructions: the row hint changes the refresh's cost" >&2
  exit 1
fi
