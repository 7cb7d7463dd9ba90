#!/usr/bin/env bash
# run-portulon-test.sh RUN_PORTULON: the start script starts the program when a display answers,
# and otherwise prints its one line and exits 1 without starting it.
set -uo pipefail

script=${1:?usage: run-portulon-test.sh RUN_PORTULON}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The stand-in program says it ran and under which display.
cat >"$work/program" <<'PROGRAM'
#!/bin/sh
echo "started ${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}"
PROGRAM
chmod +x "$work/program"

# A Wayland socket of our own, found through XDG_RUNTIME_DIR.
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$work/wayland-7"

expect() {  # expect NAME RC STDOUT STDERR ENV...
  local name=$1 rc=$2 out=$3 err=$4
  shift 4
  local got_out got_err got_rc
  got_out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work" "$@" \
    "$script" "$work/program" 2>"$work/err")
  got_rc=$?
  got_err=$(cat "$work/err")
  if [ "$got_rc" != "$rc" ] || [ "$got_out" != "$out" ] || [ "$got_err" != "$err" ]; then
    echo "FAIL $name: rc=$got_rc stdout=[$got_out] stderr=[$got_err]"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

line="portulon: no display found (set DISPLAY, or run under xvfb-run)"
expect "no display variables" 1 "" "$line"
expect "empty display variables" 1 "" "$line" DISPLAY= WAYLAND_DISPLAY=
expect "X display without a server" 1 "" "$line" DISPLAY=:1017
expect "X screen without a server" 1 "" "$line" DISPLAY=unix:1017.0
expect "malformed X display" 1 "" "$line" DISPLAY=nonsense
expect "Wayland display without a socket" 1 "" "$line" WAYLAND_DISPLAY=wayland-8
expect "Wayland socket" 0 "started wayland-7" "" WAYLAND_DISPLAY=wayland-7
expect "Wayland socket by path" 0 "started $work/wayland-7" "" WAYLAND_DISPLAY="$work/wayland-7"
expect "platform chosen by hand" 0 "started offscreen" "" QT_QPA_PLATFORM=offscreen
expect "dead X display beside a live Wayland one" 0 "started :1017wayland-7" "" DISPLAY=:1017 WAYLAND_DISPLAY=wayland-7

# A real X server on a free display number.
got=$(env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY xvfb-run -a sh -c 'echo "$DISPLAY"; "$0" "$1"' "$script" "$work/program" 2>&1)
display=$(printf '%s\n' "$got" | head -n1)
if [ "$(printf '%s\n' "$got" | tail -n1)" = "started $display" ]; then
  echo "ok   running X server"
else
  echo "FAIL running X server: [$got]"
  failures=$((failures + 1))
fi

exit $((failures > 0))
