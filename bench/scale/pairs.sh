# Sourced by the scale scripts. in_own_namespace runs a command in a private network namespace;
# inside it, start_pairs makes N established loopback pairs held by conn-holder ($holder), and
# a runtime folder of its own for Qt.
# usage: scale_programs BUILD NAME...;  in_own_namespace CMD ARGS...;
#        start_pairs N [FIRST_PORT] ... stop_pairs

# Sets the paths of the programs of release build BUILD that the scale scripts run ($tick,
# $holder, $bare, $click, $twmaker), and ends the script when one of those it names is missing.
#   scale_programs BUILD NAME ...        e.g. scale_programs "$build" tick holder
scale_programs() {
  local build=$1 name
  shift
  tick="$build/tools/tick/portulon-tick"
  holder="$build/bench/scale/conn-holder"
  bare="$build/bench/live/bare-dump"
  click="$build/bench/ui/click-latency"
  twmaker="$build/bench/scale/time-wait-maker"
  for name in "$@"; do
    [ -x "${!name}" ] || { echo "$(basename "$0"): missing ${!name} (build the release preset first)" >&2; exit 1; }
  done
}

in_own_namespace() {
  # As root a network namespace alone; otherwise inside a user namespace of its own.
  if [ "$(id -u)" -eq 0 ]; then unshare -n "$@"; else unshare -r -n "$@"; fi
}

start_pairs() {
  ip link set lo up
  sysctl -qw net.ipv4.ip_local_port_range="10000 65000"
  sysctl -qw net.core.somaxconn=4096
  # Qt wants a runtime folder of its own; a private one keeps it out of /tmp.
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR

  coproc HOLDER { "$holder" "$@"; }
  local ready
  read -r ready <&"${HOLDER[0]}"
  [ "${ready%% *}" = ready ] || { echo "conn-holder failed" >&2; exit 1; }
}

stop_pairs() {
  rm -rf "$XDG_RUNTIME_DIR"
  exec {HOLDER[1]}>&-
  wait "$HOLDER_PID" 2>/dev/null || true
}
