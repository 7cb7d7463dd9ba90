"""What the accessibility tests share: a home and XDG folders of the test's own, a private
session bus, the program in a session of its own, and its window once its AT-SPI bridge has
registered it. Every wait is bounded."""

import os
import signal
import subprocess
import time


def fail(message):
    raise AssertionError(message)


def use_own_home(root):
    """The buses and the program keep caches and settings (at-spi, dconf) under the home and
    the XDG folders: all of them point into the test's own folder, never the user's."""
    for name, sub in (("HOME", ""), ("XDG_CACHE_HOME", ".cache"), ("XDG_CONFIG_HOME", ".config"),
                      ("XDG_DATA_HOME", ".local/share"), ("XDG_RUNTIME_DIR", "run")):
        path = os.path.join(root, sub)
        os.makedirs(path, mode=0o700, exist_ok=True)
        os.environ[name] = path


def start_bus():
    """A session bus of the test's own: its address and the pid of its process group."""
    # Without DISPLAY, dbus-launch neither saves the bus's address for the display (under the
    # user's real home, whatever HOME says) nor puts it on the display's root window.
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    out = subprocess.run(["dbus-launch"], env=env, capture_output=True, text=True, timeout=20,
                         check=True).stdout
    env = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return env["DBUS_SESSION_BUS_ADDRESS"], int(env["DBUS_SESSION_BUS_PID"])


def end_group(pgid):
    try:
        os.killpg(pgid, signal.SIGTERM)
    except ProcessLookupError:
        pass


def end_program(program):
    """Ends a process started with start_new_session=True, and everything it started."""
    if program.poll() is None:
        os.killpg(program.pid, signal.SIGTERM)
        try:
            program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(program.pid, signal.SIGKILL)
            program.wait(timeout=10)


def find_frame(pyatspi, program, seconds):
    """The program's top-level window, once its bridge has registered it."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if program.poll() is not None:
            fail(f"the program ended early with status {program.returncode}")
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None or app.name != "portulon":
                continue
            for window in app:
                if window is not None and window.childCount > 0:
                    return app, window
        time.sleep(0.25)
    fail(f"no window of the program on the accessibility bus after {seconds} s")
