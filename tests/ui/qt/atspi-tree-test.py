#!/usr/bin/python3
"""The window as a screen reader reads it over AT-SPI.

Run under xvfb-run: starts a private session bus (dbus-launch), the program on it with Qt's
AT-SPI bridge on, reads the program's accessible tree with pyatspi, prints it and checks
the roles and names. Every wait is bounded; the program and the bus (with the
accessibility bus and registry it started) are ended on every way out.

usage: atspi-tree-test.py PROGRAM [--hint ROW TEXT]
  --hint: the cells of grid row ROW must have TEXT as their accessible description.
"""

import os
import signal
import subprocess
import sys
import tempfile

from atspi_session import end_group, end_program, fail, find_frame, start_bus, use_own_home

START_SECONDS = 60  # a sanitizer build starts slowly on a busy machine
ALL_SECONDS = 120  # the whole test, cleanup included, ends before ctest's timeout
COLUMNS = ["date", "time", "local IP", "local port /service", "remote IP", "rem. port/service", "status"]
# (role, name) of every control a screen reader must speak; the buttons and the check box
# are named by their captions.
EXPECTED = [
    ("table", "TCP connection history"),
    ("text", "UDP listeners"),
    ("list", "UDP"),
    ("push button", "Timer"),
    ("push button", "Clear History"),
    ("check box", "Show Listening Ports"),
]


def out_of_time(signum, frame):
    raise TimeoutError(f"the test did not end within {ALL_SECONDS} s")


def describe(acc):
    line = f"[{acc.getRoleName()}] {acc.name!r}"
    if acc.description:
        line += f" description={acc.description!r}"
    return line


def dump(acc, depth=0, lines=None):
    """The tree as indented lines; a table shows its columns, not its cells."""
    lines = [] if lines is None else lines
    lines.append("  " * depth + describe(acc))
    if acc.getRoleName() == "table":
        table = acc.queryTable()
        for col in range(table.nColumns):
            header = table.getColumnHeader(col)
            line = f"column {col}: {table.getColumnDescription(col)!r}"
            if header is not None:
                line += f", header [{header.getRoleName()}] {header.name!r}"
            lines.append("  " * (depth + 1) + line)
        lines.append("  " * (depth + 1) + f"rows: {table.nRows}")
        return lines
    for child in acc:
        if child is not None:
            dump(child, depth + 1, lines)
    return lines


def controls(window):
    """The window's controls: its children (a control's own parts, like a memo's scroll
    bars, are the toolkit's)."""
    return [child for child in window if child is not None]


def check(window, hint):
    if window.getRoleName() != "frame":
        fail(f"the window's role is {window.getRoleName()!r}, not 'frame'")
    found = controls(window)
    for role, name in EXPECTED:
        if not any(c.getRoleName() == role and c.name == name for c in found):
            fail(f"no {role} named {name!r}")
    for c in found:
        if c.getRoleName() in ("filler", "unknown", "invalid", "panel"):
            fail(f"a control a screen reader cannot place: {describe(c)}")
        if not c.name:
            fail(f"a control without a name: {describe(c)}")
    grid = next(c for c in found if c.getRoleName() == "table")
    table = grid.queryTable()
    titles = [table.getColumnDescription(col) for col in range(table.nColumns)]
    if titles != COLUMNS:
        fail(f"the grid's columns are named {titles}")
    for col in range(table.nColumns):
        header = table.getColumnHeader(col)
        if header is None or header.name != COLUMNS[col]:
            fail(f"column {col}'s header is {None if header is None else header.name!r}")
    if hint is not None:
        row, text = hint
        for col in range(table.nColumns):
            cell = table.getAccessibleAt(row, col)
            if cell is None or cell.description != text:
                fail(f"cell ({row}, {col}) is described as {None if cell is None else cell.description!r}")
        print(f"row {row}'s cells are described as {text!r}")


def main():
    if len(sys.argv) not in (2, 5) or (len(sys.argv) == 5 and sys.argv[2] != "--hint"):
        sys.exit(__doc__)
    hint = (int(sys.argv[3]), sys.argv[4]) if len(sys.argv) == 5 else None
    if not os.environ.get("DISPLAY"):
        sys.exit("no display: run under xvfb-run -a")
    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(ALL_SECONDS)
    home = tempfile.TemporaryDirectory(prefix="atspi-home-", ignore_cleanup_errors=True)
    use_own_home(home.name)
    address, bus_pid = start_bus()
    program = None
    try:
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        import pyatspi  # connects to the bus named above

        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        program = subprocess.Popen([sys.argv[1]], env=env, start_new_session=True)
        app, window = find_frame(pyatspi, program, START_SECONDS)
        print("\n".join(dump(app)))
        check(window, hint)
    finally:
        if program is not None:
            end_program(program)
        end_group(bus_pid)
        home.cleanup()


if __name__ == "__main__":
    main()
