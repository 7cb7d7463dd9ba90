# Sourced by the scale scripts, inside the private network namespace they made: N established
# loopback pairs held by conn-holder ($holder), and a runtime folder of its own for Qt.
# usage: start_pairs N ... stop_pairs

start_pairs() {
  ip link set lo up
  sysctl -qw net.ipv4.ip_local_port_range="10000 65000"
  sysctl -qw net.core.somaxconn=4096
  # Qt wants a runtime folder of its own; a private one keeps it out of /tmp.
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR

  coproc HOLDER { "$holder" "$1"; }
  local ready
  read -r ready <&"${HOLDER[0]}"
  [ "${ready%% *}" = ready ] || { echo "conn-holder failed" >&2; exit 1; }
}

stop_pairs() {
  rm -rf "$XDG_RUNTIME_DIR"
  exec {HOLDER[1]}>&-
  wait "$HOLDER_PID" 2>/dev/null || true
}
