#!/usr/bin/env bash
# Storage given back on a steady table. In a private network namespace holding N established
# loopback pairs and UDP sockets on 127.0.0.1:5000 and :5001, runs TICKS refreshes of
# portulon-tick with its malloc_trim calls counted (trim-counter preloaded), and prints the
# count. A table that does not change gives nothing back: the target is 0.
#
# usage: bench/scale/trims.sh [-b BUILD_DIR] [-t TICKS] N
# Needs root (or unprivileged user namespaces) for the network namespace.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/pairs.sh"
build="$here/../../build/release"
ticks=40 one=""
while getopts "b:t:n:" opt; do
  case $opt in
    b) build=$OPTARG ;;
    t) ticks=$OPTARG ;;
    n) one=$OPTARG ;;  # internal: measure this N inside the current namespace
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=$(cd "$build" && pwd)

scale_programs "$build" tick holder bare
counter="$build/bench/scale/trim-counter.so"
[ -f "$counter" ] || { echo "trims.sh: missing $counter (build the release preset first)" >&2; exit 1; }

run_one() {
  local n=$1
  start_pairs "$n"
  local dir
  dir=$(mktemp -d)
  # The two UDP sockets, held until the standard input of their holder closes.
  local udp_in udp_pid
  exec {udp_in}> >(exec /usr/bin/python3 -c '
import socket, sys
held = []
for port in (5000, 5001):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", port))
    held.append(s)
print("ready", flush=True)
sys.stdin.read()' >"$dir/udp")
  udp_pid=$!
  until grep -q '^ready' "$dir/udp" 2>/dev/null; do
    kill -0 "$udp_pid" 2>/dev/null || { echo "trims.sh: UDP sockets failed" >&2; exit 1; }
    sleep 0.2
  done

  local rows
  rows=$("$bare" --listed)
  QT_QPA_PLATFORM=offscreen LD_PRELOAD="$counter" TRIM_COUNT_FILE="$dir/count" \
    "$tick" --ticks "$ticks" {udp_in}>&- >/dev/null
  echo "N=$n pairs ($rows TCP rows) and 2 UDP sockets, steady"
  printf '  malloc_trim calls in %d refreshes   %d   (target 0)\n' "$ticks" "$(cat "$dir/count")"

  exec {udp_in}>&-
  wait "$udp_pid" 2>/dev/null || true
  rm -rf "$dir"
  stop_pairs
}

if [ -n "$one" ]; then
  run_one "$one"
  exit 0
fi

[ $# -eq 1 ] || { echo "usage: $0 [-b BUILD_DIR] [-t TICKS] N" >&2; exit 2; }
in_own_namespace "$0" -b "$build" -t "$ticks" -n "$1"
