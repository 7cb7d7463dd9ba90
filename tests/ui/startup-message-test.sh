#!/usr/bin/env bash
# startup-message-test.sh PORTULON: the program's own start-up answers. Without a display it
# can reach (none named, a dead X display, a dead Wayland socket) it prints one line and
# exits 1; any other failure to start names what failed, also with exit 1; with a display
# it runs.
set -uo pipefail

binary=${1:?usage: startup-message-test.sh PORTULON}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
line="portulon: no display found (set DISPLAY, or run under xvfb-run)"

run() {  # run ENV...: the program's stderr in $work/err, its status in $rc
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$work" \
    ASAN_OPTIONS=detect_leaks=0 "$@" timeout 20 "$binary" 2>"$work/err" >/dev/null
  rc=$?
}

report() {  # report NAME OK
  if [ "$2" = yes ]; then
    echo "ok   $1"
  else
    echo "FAIL $1: rc=$rc stderr=[$(cat "$work/err")]"
    failures=$((failures + 1))
  fi
}

no_display() {  # no_display NAME ENV...
  local name=$1
  shift
  run "$@"
  report "$name" "$([ "$rc" = 1 ] && [ "$(cat "$work/err")" = "$line" ] && echo yes)"
}

no_display "no display named"
no_display "empty display variables" DISPLAY= WAYLAND_DISPLAY=
no_display "dead X display" DISPLAY=:1017
no_display "dead X screen" DISPLAY=unix:1017.0
no_display "malformed X display" DISPLAY=nonsense
no_display "dead Wayland socket" WAYLAND_DISPLAY=wayland-8
no_display "X platform named, no display" QT_QPA_PLATFORM=xcb
# Qt's Wayland plugin (qt6-wayland) reports a dead socket in words of its own: the one line
# stands for them. Without the plugin, naming it is a failure to start like any other.
if compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null; then
  no_display "Wayland platform named, dead socket" QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-8
else
  run QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-8
  err=$(cat "$work/err")
  report "Wayland platform named, no plugin" "$([ "$rc" = 1 ] && [ "$(wc -l <"$work/err")" = 1 ] &&
    [[ $err == "portulon: "*wayland* ]] && [ "$err" != "$line" ] && echo yes)"
fi

# Another failure: one line that names it, and not the missing display.
run QT_QPA_PLATFORM=nosuchplugin
err=$(cat "$work/err")
report "unknown platform plugin" "$([ "$rc" = 1 ] && [ "$(wc -l <"$work/err")" = 1 ] &&
  [[ $err == "portulon: "*nosuchplugin* ]] && [ "$err" != "$line" ] && echo yes)"

# A live X server: the window starts and runs until it is ended.
# No session bus: libdbus would otherwise autolaunch one, and save its address under the
# user's home.
rc=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ASAN_OPTIONS=detect_leaks=0 DBUS_SESSION_BUS_ADDRESS=disabled: \
  xvfb-run -a timeout 5 "$binary" >/dev/null 2>"$work/err"; echo $?)
report "running X server" "$([ "$rc" = 124 ] && echo yes)"

# A dead Wayland socket beside a live X server: the window runs on X, and says nothing of it.
rc=$(env -u QT_QPA_PLATFORM WAYLAND_DISPLAY=wayland-8 XDG_RUNTIME_DIR="$work" ASAN_OPTIONS=detect_leaks=0 \
  DBUS_SESSION_BUS_ADDRESS=disabled: xvfb-run -a timeout 5 "$binary" >/dev/null 2>"$work/err"; echo $?)
report "dead Wayland socket, running X server" "$([ "$rc" = 124 ] && [ ! -s "$work/err" ] && echo yes)"

exit $((failures > 0))
