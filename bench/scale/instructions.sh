#!/usr/bin/env bash
# User-space instructions per grid row per refresh, counted by callgrind (which, unlike wall
# time, does not swing from run to run). For each N, in a private network namespace holding
# N established loopback TCP pairs (2N sockets), runs portulon-tick under callgrind with
# --ticks 1 and --ticks 3; the difference of the two totals is two refreshes, so
#   instructions per row = (total(3) - total(1)) / 2 / rows
# where rows is the table's row count (a bare dump's count of the namespace's listening and
# established sockets), and 2 is the difference of the refreshes callgrind counted:
# portulon-tick calls the timer's handler itself, --ticks times (the window's timer is
# unbound), so the counts are 1 and 3; counted, not assumed, so that a run in which no refresh
# ran stops the script. With -t TOP also prints the TOP functions that cost most per row per
# refresh, by the same difference of their own (self) instructions.
#
# With -6 the pairs are IPv6 sockets that take IPv4 (both ends IPv4-mapped), as compare.sh -6.
#
# usage: bench/scale/instructions.sh [-b BUILD_DIR] [-t TOP] [-6] N [N ...]
# Needs root (or unprivileged user namespaces) for the network namespace, and valgrind.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/pairs.sh"
build="$here/../../build/release"
top=0
one=""
dual=""
while getopts "b:t:n:6" opt; do
  case $opt in
    b) build=$OPTARG ;;
    t) top=$OPTARG ;;
    n) one=$OPTARG ;;  # internal: measure this N inside the current namespace
    6) dual=--dual-stack ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=$(cd "$build" && pwd)

scale_programs "$build" tick holder bare
command -v valgrind >/dev/null || { echo "instructions.sh: valgrind missing (scripts/install-deps)" >&2; exit 1; }

# The total of a callgrind output file: its "totals:" (or "summary:") line.
total_of() { awk '/^(totals|summary):/ { print $2; exit }' "$1"; }
# The refreshes a callgrind output file saw: the calls of the timer's handler, which only
# portulon-tick makes, one per --ticks; the difference of the runs is divided by the
# difference of these counts.
refreshes_of() {
  awk '
    /^c?fn=\([0-9]+\)/ {
      id = $1; sub(/^c?fn=/, "", id); sub(/\).*/, ")", id)
      if (NF > 1) { name = $0; sub(/^c?fn=\([0-9]+\) /, "", name); names[id] = name }
      callee = ($0 ~ /^cfn=/) ? id : ""
      next
    }
    /^calls=/ { if (callee != "" && names[callee] ~ /^TForm1::TimerTimer\(/) { n = $1; sub(/^calls=/, "", n); total += n } }
    END { print total + 0 }' "$1"
}

run_one() {
  local n=$1
  start_pairs $dual "$n"

  local out1 out3
  out1=$(mktemp) out3=$(mktemp)
  QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$out1" \
    "$tick" --ticks 1 >/dev/null 2>&1
  QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$out3" \
    "$tick" --ticks 3 >/dev/null 2>&1
  local rows
  rows=$("$bare" --listed)
  local t1 t3 r1 r3
  t1=$(total_of "$out1") t3=$(total_of "$out3")
  r1=$(refreshes_of "$out1") r3=$(refreshes_of "$out3")
  [ $((r3 - r1)) -gt 0 ] || { echo "instructions.sh: no refresh counted" >&2; exit 1; }
  echo "N=$n pairs ($((2 * n)) sockets${dual:+, IPv6 sockets carrying IPv4}): $rows rows"
  printf '  instructions, %d / %d refreshes          %d / %d\n' "$r1" "$r3" "$t1" "$t3"
  printf '  instructions per row per refresh        %8.0f   (target <= 1000)\n' \
    "$(echo "($t3 - $t1) / ($r3 - $r1) / $rows" | bc -l)"
  if [ "$top" -gt 0 ]; then
    echo "  top functions (self instructions per row per refresh):"
    # Each annotate line: "cost (share) file:function [object]".
    { callgrind_annotate --threshold=100 "$out1" | sed 's/^/1 /'
      callgrind_annotate --threshold=100 "$out3" | sed 's/^/3 /'; } 2>/dev/null |
      awk -v rows="$rows" -v refreshes=$((r3 - r1)) '
        $2 ~ /^[0-9,]+$/ && $3 ~ /^\(/ && $0 !~ /PROGRAM TOTALS/ {
          run = $1; cost = $2; gsub(",", "", cost)
          name = $0; sub(/^[13] +[0-9,]+ +\([ 0-9.]+%\) +/, "", name); sub(/ \[[^]]*\]$/, "", name)
          sub(/^[^:]*:/, "", name)
          gsub(/\(anonymous namespace\)::/, "", name); sub(/\(.*$/, "", name)
          if (run == 3) c3[name] += cost; else c1[name] += cost
        }
        END { for (f in c3) { d = (c3[f] - c1[f]) / refreshes / rows; if (d >= 0.5) printf "%8.1f  %s\n", d, f } }' |
      sort -rn | head -n "$top" | sed 's/^/    /'
  fi
  rm -f "$out1" "$out3"
  stop_pairs
}

if [ -n "$one" ]; then
  run_one "$one"
  exit 0
fi

[ $# -ge 1 ] || { echo "usage: $0 [-b BUILD_DIR] [-t TOP] [-6] N [N ...]" >&2; exit 2; }
for n in "$@"; do
  in_own_namespace "$0" -b "$build" -t "$top" ${dual:+-6} -n "$n"
  sleep 3  # the kernel tears the namespace's sockets down in the background
done
