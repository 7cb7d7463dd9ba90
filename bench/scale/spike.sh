#!/usr/bin/env bash
# Memory after a spike. In a private network namespace that holds a few established loopback
# pairs throughout, runs portulon-tick refreshing once a second, twice:
#   - spike: N more pairs held for the first SPIKE seconds of the run, then closed;
#   - calm:  never more than the few pairs;
# and WAIT seconds after the spike's pairs are gone (the calm run: at the same age) reads
# each process's resident memory (VmRSS) and its peak (VmHWM), and prints them with the
# difference of the two runs' resident memory.
#
# usage: bench/scale/spike.sh [-b BUILD_DIR] [-s SPIKE] [-w WAIT] [-f FEW] N
# Needs root (or unprivileged user namespaces) for the network namespace.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/pairs.sh"
build="$here/../../build/release"
spike=4 wait_s=20 few=25 one=""
while getopts "b:s:w:f:n:" opt; do
  case $opt in
    b) build=$OPTARG ;;
    s) spike=$OPTARG ;;
    w) wait_s=$OPTARG ;;
    f) few=$OPTARG ;;
    n) one=$OPTARG ;;  # internal: measure this N inside the current namespace
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=$(cd "$build" && pwd)

scale_programs "$build" tick holder

# A field of /proc/PID/status, in KiB.
status_kib() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"; }
mib() { echo "$1 / 1024" | bc -l; }

# Starts portulon-tick refreshing once a second; its pid in $tick_pid.
start_tick() {
  QT_QPA_PLATFORM=offscreen "$tick" --ticks 100000 --interval 1000 --time >/dev/null &
  tick_pid=$!
}

# Prints "RSS HWM" of the running portulon-tick in KiB, then ends it.
end_tick() {
  echo "$(status_kib "$tick_pid" VmRSS) $(status_kib "$tick_pid" VmHWM)"
  kill "$tick_pid"
  wait "$tick_pid" 2>/dev/null || true
}

run_one() {
  local n=$1
  start_pairs "$few" 3000
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' EXIT

  # The spike's pairs, held by a second holder until its standard input closes.
  local spike_in holder_pid
  exec {spike_in}> >(exec "$holder" "$n" >"$dir/ready")
  holder_pid=$!
  until grep -q '^ready' "$dir/ready" 2>/dev/null; do
    kill -0 "$holder_pid" 2>/dev/null || { echo "spike.sh: conn-holder failed" >&2; exit 1; }
    sleep 0.2
  done
  local started=$SECONDS
  start_tick {spike_in}>&-  # the spike's holder ends when this shell alone closes its input
  sleep "$spike"
  exec {spike_in}>&-
  wait "$holder_pid" 2>/dev/null || true
  local age=$((SECONDS - started))
  sleep "$wait_s"
  local spiked
  spiked=$(end_tick)

  start_tick
  sleep $((age + wait_s))
  local calm
  calm=$(end_tick)
  stop_pairs

  set -- $spiked $calm
  echo "N=$n pairs for the first ${spike} s, $few pairs throughout; read ${wait_s} s after the spike"
  printf '  after the spike: resident %8.1f MiB  (peak %6.1f MiB)\n' "$(mib "$1")" "$(mib "$2")"
  printf '  never a spike:   resident %8.1f MiB  (peak %6.1f MiB)\n' "$(mib "$3")" "$(mib "$4")"
  printf '  difference                %8.1f MiB  (target <= 10)\n' "$(mib $(($1 - $3)))"
}

if [ -n "$one" ]; then
  run_one "$one"
  exit 0
fi

[ $# -eq 1 ] || { echo "usage: $0 [-b BUILD_DIR] [-s SPIKE] [-w WAIT] [-f FEW] N" >&2; exit 2; }
in_own_namespace "$0" -b "$build" -s "$spike" -w "$wait_s" -f "$few" -n "$1"
