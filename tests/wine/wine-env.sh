# Sourced by every script that runs Wine: run-tests (the whole run), wine-run (ctest's
# emulator, one .exe), run-in-netns (one .exe in a private network namespace), the window
# check, the installer test, the window bench and `make run-windows`. Wine for them:
#   WINE              the 64-bit loader (Debian has no wine64 on PATH)
#   WINESERVER        the server the loader starts or joins
#   WINEDEBUG         -all: no debug channels on stderr
#   WINEDLLOVERRIDES  no Mono or Gecko install prompt; a crash is one line, not a debugger
#                     dump; no winemenubuilder, which would write menu entries, desktop files
#                     and MIME types of the prefix into the user's home
# wine_make_prefix DIR   makes a prefix once (wineboot -i, several seconds), with fonts-wine's
#                        fonts; a no-op after
# wine_start_server [SECONDS]   one server for the prefix in WINEPREFIX, with the prefix's
#                        background processes: every .exe then starts warm (about 0.1 s
#                        instead of 1-3 s). It ends by itself SECONDS after its last program
#                        has ended; without SECONDS it stays until wine_stop_server
# wine_stop_server       ends that server and every Wine process of the prefix
# wine_exec_alone PROGRAM [ARGS ...]   execs Wine on PROGRAM in WINEPREFIX once no other
#                        program started so holds that prefix (a lock beside it): the tests
#                        of the run share its server and its desktop (focus, clipboard,
#                        settings), and ctest may start several at once
# wine_private_prefix SOURCE DIR   a prefix of its own in DIR, for a private network
#                        namespace: a copy of SOURCE when that prefix is made, else made anew.
#                        The copy shares the files Wine only reads with SOURCE (hard links):
#                        about 0.1 s where a whole copy takes seconds
# wine_drop_prefix DIR   ends the server and the Wine processes of the prefix DIR, removes it
# wine_drop_prefix_after PID DIR   the same, once process PID has gone, by a watcher outside
#                        PID's process tree: ctest ends a test that outlives its timeout with
#                        SIGKILL to the whole tree, and then no trap of the script runs
# wine_private_home DIR  an empty home folder of the caller's own in DIR (HOME, no XDG
#                        folders): whatever Wine writes into a home lands there
# wine_home_check DIR    fails, naming them, when the home DIR holds Wine's menu entries,
#                        desktop files or MIME types
# wine_hold_sockets SCRIPT   starts python3 SCRIPT, which holds its sockets until the shell's
#                        file descriptor 3 closes; returns once it says "ready", fails else.
#                        Its pipe and its output are in a folder of its own (mktemp -d),
#                        removed once it is ready
# wine_release_sockets   closes descriptor 3, so the sockets go, and removes that folder if
#                        it is still there: for the caller's EXIT trap, which so covers a
#                        script ended while the sockets were being opened
# wine_wait_for CMD [ARGS ...]   runs CMD in the background and waits for it: a signal the
#                        script traps (INT, TERM) then runs its trap at once, where with CMD in
#                        the foreground bash would run it only after CMD had ended. A command
#                        in the background ignores INT: the trap ends it with wine_end_waited
# wine_end_waited        ends the command wine_wait_for is waiting for, if any (TERM), and
#                        waits for it to go
# wine_virtual_display WxHxD   starts Xvfb with a screen of that size on a free display and
#                        sets DISPLAY and XAUTHORITY to it; as the script's own child (not
#                        under xvfb-run) it lets the script's traps end it: wine_end_display;
#                        killed (SIGKILL, no trap runs), a watcher ends it and removes its folder
# A server belongs to one prefix and reads the network tables of the namespace it was
# started in: a test in a private namespace needs a prefix and a server of its own
# (run-in-netns), and a display of its own. Tests that show a window run on the display of the
# run (run-tests), or on one of their own (wine_virtual_display).

export WINE=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d;winemenubuilder.exe=d"
export WINEARCH=win64

wine_make_prefix() {
  export WINEPREFIX="$1"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    "$WINE" wineboot -i >/dev/null 2>&1
    "$WINESERVER" -w
  fi
  # Debian's Wine does not load the fonts of fonts-wine by itself: without them the window's
  # faces (MS Sans Serif, Small Fonts, ...) have nothing to fall back on.
  if [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/sserife.fon" ]; then
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
  fi
}

wine_start_server() {
  "$WINESERVER" -p"${1:-}"
  # The prefix's background processes start with the first program and stay with the
  # server; started here, they hold no test's output pipe open (ctest would wait on it).
  "$WINE" cmd.exe /c exit </dev/null >/dev/null 2>&1
}

wine_exec_alone() {
  # -o: the lock is flock's alone, not inherited by Wine or what Wine starts (a process left
  # behind in the background would hold it).
  exec flock -o "$WINEPREFIX.lock" "$WINE" "$@"
}

wine_stop_server() {
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w 2>/dev/null || true
}

wine_drop_prefix() {
  (
    export WINEPREFIX="$1"
    wine_stop_server
  )
  rm -rf "$1"
}

wine_drop_prefix_after() {
  # The subshell ends at once: its child, the watcher, is then nobody's descendant.
  (
    (
      trap '' INT HUP
      while [ -d "/proc/$1" ]; do sleep 1; done
      [ ! -d "$2" ] || wine_drop_prefix "$2"
    ) </dev/null >/dev/null 2>&1 &
  )
}

wine_private_home() {
  rm -rf "$1"
  mkdir -p "$1"
  export HOME="$1"
  unset XDG_CONFIG_HOME XDG_DATA_HOME
}

wine_home_check() {
  local found
  found=$(cd "$1" && ls -d .config/menus .local/share/applications .local/share/desktop-directories \
    .local/share/mime 2>/dev/null || true)
  if [ -n "$found" ]; then
    echo "Wine wrote into the home folder $1:" $found >&2
    return 1
  fi
}

# The files of a prefix that Wine only reads: its programs, libraries, drivers, fonts and
# tables, nearly all of its 700 MB. Everything else (the registry, ini files, manifests) a
# program may write in place.
wine_read_only_files='.*\.\(dll\|exe\|sys\|drv\|ocx\|cpl\|acm\|ax\|com\|ds\|tlb\|nls\|fon\|ttf\|msstyles\|icm\)'

wine_private_prefix() {
  if [ -f "$1/system.reg" ]; then
    rm -rf "$2"
    # The files Wine only reads are linked (hard links: the same disk), not copied; every
    # other file is copied, so that what the copy's programs write stays in the copy. On
    # another disk, a copy of all (a reflink where the file system has them).
    if cp -al "$1" "$2" 2>/dev/null; then
      find "$2" -type f ! -iregex "$wine_read_only_files" -exec sh -c \
        'for f; do cp -p "$f" "$f.own" && mv -f "$f.own" "$f" || exit 1; done' sh {} +
    else
      rm -rf "$2"
      cp -a --reflink=auto "$1" "$2"
    fi
  fi
  wine_make_prefix "$2"
}

wine_hold_sockets() {
  wine_sockets_dir="$(mktemp -d)"
  mkfifo "$wine_sockets_dir/hold"
  python3 "$1" <"$wine_sockets_dir/hold" >"$wine_sockets_dir/out" &
  exec 3>"$wine_sockets_dir/hold"
  for _ in $(seq 100); do
    grep -q ready "$wine_sockets_dir/out" 2>/dev/null && break
    sleep 0.05
  done
  grep -q ready "$wine_sockets_dir/out" 2>/dev/null || { echo "$1 did not get ready" >&2; return 1; }
  # Both ends hold the pipe and the output open: their names can go now, and even a script
  # killed from here on (no trap runs) leaves nothing.
  wine_release_sockets_dir
}

wine_release_sockets_dir() {
  if [ -n "${wine_sockets_dir:-}" ]; then
    rm -rf "$wine_sockets_dir"
    wine_sockets_dir=
  fi
}

wine_release_sockets() {
  exec 3>&- 2>/dev/null || true
  wine_release_sockets_dir
}

wine_wait_for() {
  local status=0
  "$@" &
  wine_waited=$!
  wait "$wine_waited" || status=$?
  wine_waited=
  return $status
}

# Ends the background process whose pid the variable named $1 holds, if any, and empties it.
wine_end_pid() {
  local -n pid_of=$1
  if [ -n "${pid_of:-}" ]; then
    kill "$pid_of" 2>/dev/null || true
    wait "$pid_of" 2>/dev/null || true
    pid_of=
  fi
}

wine_end_waited() {
  wine_end_pid wine_waited
}

wine_virtual_display() {
  local number ready answer
  # As xvfb-run does: the first free display number, a cookie of its own in a folder of its
  # own (XAUTHORITY), no TCP. The numbers start above those of xvfb-run -a (99 on), which the
  # Linux tests use while these run: xvfb-run gives up on a number taken under it.
  wine_display_dir="$(mktemp -d)"
  export XAUTHORITY="$wine_display_dir/Xauthority"
  : >"$XAUTHORITY"
  for number in $(seq 200 399); do
    [ ! -e "/tmp/.X$number-lock" ] || continue
    xauth -q -f "$XAUTHORITY" add ":$number" . "$(mcookie)"
    # Xvfb writes the display's number to descriptor 3 once it takes connections (and closes
    # it), and ends at once when the number was taken meanwhile.
    exec {ready}< <(exec Xvfb ":$number" -displayfd 3 -auth "$XAUTHORITY" -screen 0 "$1" \
      -nolisten tcp 3>&1 >/dev/null 2>&1)
    wine_display_pid=$!
    answer=
    read -r -t 30 -u "$ready" answer || true
    exec {ready}<&-
    if [ "$answer" = "$number" ]; then
      export DISPLAY=":$number"
      wine_end_display_after $$ "$wine_display_pid" "$wine_display_dir"
      return 0
    fi
    wine_end_display_server
    xauth -q -f "$XAUTHORITY" remove ":$number"
  done
  echo "wine_virtual_display: no free display" >&2
  return 1
}

# Xvfb does not end with the script that started it: a script killed with SIGKILL runs no
# trap. A watcher outside the script's process tree ends it (when it is still that process)
# and removes its folder once the script has gone.
wine_end_display_after() {
  local started
  started="$(wine_process_start "$2")"
  (
    (
      trap '' INT HUP
      while [ -d "/proc/$1" ]; do sleep 1; done
      [ "$(wine_process_start "$2")" != "$started" ] || kill "$2" 2>/dev/null || true
      rm -rf "$3"
    ) </dev/null >/dev/null 2>&1 &
  )
}

# A process's start time (in clock ticks since boot): with its pid, it names the process even
# after the pid has been given to another.
wine_process_start() {
  awk '{ print $22 }' "/proc/$1/stat" 2>/dev/null || true
}

wine_end_display_server() {
  wine_end_pid wine_display_pid
}

wine_end_display() {
  wine_end_display_server
  if [ -n "${wine_display_dir:-}" ]; then
    rm -rf "$wine_display_dir"
    wine_display_dir=
  fi
}
