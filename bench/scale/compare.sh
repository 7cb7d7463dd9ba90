#!/usr/bin/env bash
# Whole-process comparison at scale. For each N, in a private network namespace holding N
# established loopback TCP pairs (2N sockets), and with -w TW as many connections in
# TIME_WAIT as a busy server holds (made just before measuring: they last 60 s), times
# interleaved:
#   - portulon-tick --ticks 20 --time   (median refresh: clear, read, decide, append, UDP)
#   - bare-dump --time --listed         (the one-walk floor: the bare sock_diag dump of the
#                                        listening and established sockets of both families in
#                                        one request, in-process: what the refresh asks the
#                                        kernel for)
#   - bare-dump --time --listed --two-dumps
#                                       (the same as two dumps, IPv4 then IPv6, a walk of the
#                                        kernel's hash each, for reference)
#   - bare-dump --time                  (the one dump of every state, for reference)
#   - ss -tan4 >/dev/null               (whole process, -tan with -6; left out with -w, to measure well
#                                        within the TIME_WAIT rows' 60 s)
# and prints the medians, the ratios to the one-walk floor (also the median over the rounds of
# each round's own refresh / floor ratio, which a machine's swings from round to round move
# less: the figure to read on a shared machine) and portulon-tick's peak resident memory; then,
# once,
#   - click-latency                     (clicks on "Timer" while the window refreshes)
# and its lines: refresh and click latency medians and maxima.
#
# N = 0 is the empty namespace: what one refresh costs a machine with few connections (the
# kernel's walk passes every namespace's sockets, so it is never free).
#
# With -6 the pairs are IPv6 sockets that take IPv4 (listeners on ::, clients connecting to
# ::ffff:127.0.0.x: both ends IPv4-mapped), as today's runtimes open them.
#
# usage: bench/scale/compare.sh [-b BUILD_DIR] [-r ROUNDS] [-w TW] [-6] N [N ...]
# Needs root (or unprivileged user namespaces) for the network namespace.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/pairs.sh"
build="$here/../../build/release"
rounds=5
tw=0
one=""
dual=""
while getopts "b:r:w:n:6" opt; do
  case $opt in
    b) build=$OPTARG ;;
    r) rounds=$OPTARG ;;
    w) tw=$OPTARG ;;
    n) one=$OPTARG ;;  # internal: measure this N inside the current namespace
    6) dual=--dual-stack ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=$(cd "$build" && pwd)
# ss lists the IPv6 sockets of the -6 shape only when asked for both families.
ss_args=-tan4
[ -z "$dual" ] || ss_args=-tan

scale_programs "$build" tick bare holder click twmaker

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) { print 0; exit } m = int((NR + 1) / 2); print (NR % 2) ? v[m] : (v[m] + v[m + 1]) / 2 }'; }
now_us() { echo $(( $(date +%s%N) / 1000 )); }

# One N, inside its own namespace.
run_one() {
  local n=$1
  start_pairs $dual "$n"
  local tw_start=0 tw_end=0
  if [ "$tw" -gt 0 ]; then
    # No reuse of waiting ends by new connections, and room for all of them.
    sysctl -qw net.ipv4.tcp_tw_reuse=0
    sysctl -qw net.ipv4.tcp_max_tw_buckets=$((2 * tw + 1000))
    "$twmaker" "$tw" >/dev/null
    tw_start=$(( $("$bare") - $("$bare" --listed) ))
  fi

  local ticks_f bare_f two_f all_f ss_f ratios_f round_f
  ticks_f=$(mktemp) bare_f=$(mktemp) two_f=$(mktemp) all_f=$(mktemp) ss_f=$(mktemp) ratios_f=$(mktemp) round_f=$(mktemp)
  QT_QPA_PLATFORM=offscreen "$tick" --ticks 2 --time >/dev/null   # warm-up
  for ((r = 0; r < rounds; r++)); do
    QT_QPA_PLATFORM=offscreen "$tick" --ticks 20 --time >"$round_f"
    cat "$round_f" >>"$ticks_f"
    local round_t round_b
    round_t=$(median <"$round_f")
    : >"$round_f"
    for ((k = 0; k < 5; k++)); do
      "$bare" --time --listed >>"$round_f"
      "$bare" --time --listed --two-dumps >>"$two_f"
      "$bare" --time >>"$all_f"
      if [ "$tw" -eq 0 ]; then
        local t0 t1
        t0=$(now_us); ss $ss_args >/dev/null; t1=$(now_us)
        echo $((t1 - t0)) >>"$ss_f"
      fi
    done
    cat "$round_f" >>"$bare_f"
    round_b=$(median <"$round_f")
    # This round's ratio: its median refresh over its median dump.
    echo "$round_t / $round_b" | bc -l >>"$ratios_f"
  done
  [ "$tw" -eq 0 ] || tw_end=$(( $("$bare") - $("$bare" --listed) ))
  local rss
  rss=$( { QT_QPA_PLATFORM=offscreen /usr/bin/time -v "$tick" --ticks 3 >/dev/null; } 2>&1 |
         awk -F': ' '/Maximum resident set size/ { print $2 }')

  local t b b2 a s
  t=$(median <"$ticks_f") b=$(median <"$bare_f") b2=$(median <"$two_f") a=$(median <"$all_f") s=$(median <"$ss_f")
  if [ "$tw" -gt 0 ]; then
    echo "N=$n pairs ($((2 * n)) sockets) and TIME_WAIT rows: $tw_start before the rounds, $tw_end after"
  elif [ "$n" -eq 0 ]; then
    echo "the empty namespace"
  else
    echo "N=$n pairs ($((2 * n)) sockets${dual:+, IPv6 sockets carrying IPv4})"
  fi
  printf '  refresh (portulon-tick, median of %d)   %8.1f ms\n' "$(wc -l <"$ticks_f")" "$(echo "$t / 1000" | bc -l)"
  printf '  one-walk floor: listed states of both families in one request (median of %d)\n' "$(wc -l <"$bare_f")"
  printf '                                          %8.1f ms\n' "$(echo "$b / 1000" | bc -l)"
  printf '  the same as two dumps (median of %d)    %8.1f ms\n' "$(wc -l <"$two_f")" "$(echo "$b2 / 1000" | bc -l)"
  printf '  every-state dump (median of %d)         %8.1f ms\n' "$(wc -l <"$all_f")" "$(echo "$a / 1000" | bc -l)"
  printf '  refresh / one-walk floor                %8.2f\n' "$(echo "$t / $b" | bc -l)"
  printf '  the same, median of %d per-round ratios' "$rounds"
  printf ' %6.2f   (target <= 1.10 with connections)\n' "$(median <"$ratios_f")"
  printf '  each round: refresh / one-walk floor   %s\n' "$(xargs printf ' %.2f' <"$ratios_f")"
  if [ "$tw" -eq 0 ]; then
    printf '  ss %-5s whole process (median of %d)   %8.1f ms\n' "$ss_args" "$(wc -l <"$ss_f")" "$(echo "$s / 1000" | bc -l)"
    printf '  refresh / ss                            %8.2f   (target <= 0.7)\n' "$(echo "$t / $s" | bc -l)"
  fi
  printf '  portulon-tick peak RSS                  %8.1f MiB (target < 150)\n' "$(echo "$rss / 1024" | bc -l)"
  QT_QPA_PLATFORM=offscreen "$click" || echo "  click-latency failed"
  echo "refresh_us=$t" >&3
  rm -f "$ticks_f" "$bare_f" "$two_f" "$all_f" "$ss_f" "$ratios_f" "$round_f"
  stop_pairs
}

if [ -n "$one" ]; then
  run_one "$one"
  exit 0
fi

[ $# -ge 1 ] || { echo "usage: $0 [-b BUILD_DIR] [-r ROUNDS] [-w TW] [-6] N [N ...]" >&2; exit 2; }
echo "machine: $(nproc) cores, $(uname -r)"
first="" last=""
for n in "$@"; do
  out=$(in_own_namespace "$0" -b "$build" -r "$rounds" -w "$tw" ${dual:+-6} -n "$n" 3>&1 1>&2)
  sleep 3  # the kernel tears the namespace's sockets down in the background
  us=${out#refresh_us=}
  [ -n "$first" ] || first=$us
  last=$us
done
if [ $# -ge 2 ]; then
  printf 'growth: refresh at N=%s / N=%s = %.2f\n' "${@: -1}" "$1" "$(echo "$last / $first" | bc -l)"
fi
