#!/usr/bin/python3
"""The real window on Wayland: shown under a headless Weston, it lists a listener.

In a private network namespace (root, or an ordinary user through a user namespace; exit 77,
skipped, where neither can make one) with loopback up, the test holds a TCP listener on
127.0.0.1, starts Weston headless (pixman renderer, a socket in a runtime folder of the test's
own) and a private session bus, then the program with Qt's wayland platform and no X display.
It reads the window over AT-SPI: the frame must be showing, and the grid must hold the
listener's row. Then it takes screenshots through Weston's screenshooter (its debug protocol
on) until the compositor shows the window's white grid, and keeps the last as
wayland-window.png in the working folder. Every wait is a bounded poll; Weston, the bus and
the program are ended on every way out.

usage: wayland-window-test.py PROGRAM
"""

import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

from atspi_session import end_group, end_program, fail, find_frame, start_bus, use_own_home

START_SECONDS = 60  # a sanitizer build starts slowly on a busy machine
ROW_SECONDS = 30
ALL_SECONDS = 150  # the whole test, cleanup included, ends before ctest's timeout
SHOT_SECONDS = 30
# The desktop's background and panel have no pure white; the window's empty grid alone is
# about 300,000 such pixels.
WHITE_PIXELS = 100_000
SOCKET = "wayland-portulon"
PORT = 7079
# The listener's row from the local address on: address (each byte right-aligned in three
# places), port, remote address and port, state.
ROW = ["127.  0.  0.  1", str(PORT), "...", "...", "listening"]


def out_of_time(signum, frame):
    raise TimeoutError(f"the test did not end within {ALL_SECONDS} s")


def enter_private_namespace():
    """Runs this script again in a network namespace of its own; returns there."""
    if os.environ.get("PORTULON_IN_NETNS") == "1":
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True, timeout=20)
        return
    os.environ["PORTULON_IN_NETNS"] = "1"
    command = ["unshare", "--net", "--"]
    if os.geteuid() != 0:
        command = ["unshare", "--user", "--map-root-user", "--net", "--"]
        if subprocess.run(command + ["true"], capture_output=True).returncode != 0:
            print("wayland-window-test: no user namespaces for a non-root user", file=sys.stderr)
            sys.exit(77)
    os.execvp(command[0], command + [sys.executable] + sys.argv)


def start_weston(log):
    """Weston headless on SOCKET in XDG_RUNTIME_DIR, once its socket is there."""
    weston = subprocess.Popen(
        ["weston", "--backend=headless-backend.so", "--use-pixman", f"--socket={SOCKET}",
         "--no-config", "--idle-time=0", "--width=1024", "--height=768", "--debug"],
        stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    path = os.path.join(os.environ["XDG_RUNTIME_DIR"], SOCKET)
    deadline = time.monotonic() + START_SECONDS
    while not os.path.exists(path):
        if weston.poll() is not None:
            fail(f"weston ended at start with status {weston.returncode}")
        if time.monotonic() > deadline:
            fail(f"no Weston socket after {START_SECONDS} s")
        time.sleep(0.05)
    return weston


def grid_rows(window):
    grid = next((c for c in window if c is not None and c.getRoleName() == "table"), None)
    if grid is None:
        fail("the window has no grid")
    table = grid.queryTable()
    for row in range(table.nRows):
        cells = [table.getAccessibleAt(row, col) for col in range(table.nColumns)]
        yield [cell.name if cell is not None else None for cell in cells]


def wait_for_row(pyatspi, window, program):
    """The listener's row, once a refresh has written it."""
    deadline = time.monotonic() + ROW_SECONDS
    while time.monotonic() < deadline:
        if program.poll() is not None:
            fail(f"the program ended early with status {program.returncode}")
        for cells in grid_rows(window):
            if cells[2:] == ROW:
                return cells
        time.sleep(0.25)
    fail(f"no row {ROW} in the grid after {ROW_SECONDS} s; it holds {list(grid_rows(window))}")


def white_pixels(png):
    out = subprocess.run(["convert", png, "-fill", "black", "+opaque", "white", "-format",
                          "%[fx:round(mean*w*h)]", "info:"],
                         capture_output=True, text=True, timeout=30, check=True).stdout
    return int(out)


def wait_for_screenshot(folder):
    """A screenshot in which the compositor shows the window; its path."""
    deadline = time.monotonic() + SHOT_SECONDS
    env = dict(os.environ, WAYLAND_DISPLAY=SOCKET)
    while True:
        for old in os.listdir(folder):
            os.remove(os.path.join(folder, old))
        subprocess.run(["weston-screenshooter"], cwd=folder, env=env, check=True, timeout=30,
                       stdout=subprocess.DEVNULL)
        shots = [name for name in os.listdir(folder) if name.endswith(".png")]
        if len(shots) != 1:
            fail(f"weston-screenshooter wrote {shots}")
        path = os.path.join(folder, shots[0])
        white = white_pixels(path)
        if white >= WHITE_PIXELS:
            return path
        if time.monotonic() > deadline:
            fail(f"the screen shows no window after {SHOT_SECONDS} s ({white} white pixels)")
        time.sleep(0.25)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for tool in ("weston", "weston-screenshooter", "convert", "unshare", "ip", "dbus-launch"):
        if shutil.which(tool) is None:
            fail(f"{tool} is missing: scripts/install-deps installs it")
    enter_private_namespace()
    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(ALL_SECONDS)
    home = tempfile.TemporaryDirectory(prefix="wayland-home-", ignore_cleanup_errors=True)
    use_own_home(home.name)
    os.environ.pop("DISPLAY", None)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", PORT))
    listener.listen()
    weston = bus_pid = program = None
    log_path = os.path.join(home.name, "weston.log")
    try:
        with open(log_path, "w") as log:
            weston = start_weston(log)
        address, bus_pid = start_bus()
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        import pyatspi  # connects to the bus named above

        env = dict(os.environ, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=SOCKET,
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        program = subprocess.Popen([sys.argv[1]], env=env, start_new_session=True)
        _, window = find_frame(pyatspi, program, START_SECONDS)
        if not window.getState().contains(pyatspi.STATE_SHOWING):
            fail("the window is not showing")
        print("the listener's row on Wayland:", "\t".join(wait_for_row(pyatspi, window, program)))
        shots = os.path.join(home.name, "shots")
        os.mkdir(shots)
        shutil.copyfile(wait_for_screenshot(shots), "wayland-window.png")
        print("the window on Weston's screen: wayland-window.png")
    except BaseException:
        if os.path.exists(log_path):
            with open(log_path) as log:
                print("--- weston's log\n" + log.read(), file=sys.stderr)
        raise
    finally:
        if program is not None:
            end_program(program)
        if bus_pid is not None:
            end_group(bus_pid)
        if weston is not None:
            end_program(weston)
        listener.close()
        home.cleanup()


if __name__ == "__main__":
    main()
