"""The host program on a terminal, as a person uses it: started in a tmux pane without a key
script, driven with keys sent to the pane, read back with capture-pane."""

import array
import fcntl
import os
import shlex
import shutil
import signal
import subprocess
import tempfile
import termios
import time
from pathlib import Path

import pytest

from conftest import HOST, PLUGIN

pytestmark = pytest.mark.needs("terminal")

# Only how long to keep polling before giving up; nothing is measured against it.
PATIENCE = 60
# The lines at the foot of the pane that say what the keys do, below the picture.
KEY_LINES = 2


class Pane:
    def __init__(self, socket, env):
        self.socket, self.env = socket, env

    def tmux(self, *args):
        return subprocess.run(["tmux", "-S", str(self.socket), *args], env=self.env,
                              capture_output=True, text=True, check=True, timeout=PATIENCE).stdout

    def text(self, joined=False):
        """What the pane shows; joined puts lines the pane wrapped back together."""
        return self.tmux("capture-pane", "-p", *(["-J"] if joined else []), "-t", "ui")

    def show(self, what):
        return self.tmux("display-message", "-p", "-t", "ui", what).strip()

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "ui", *keys)

    def wait_for(self, *texts, absent=(), joined=False):
        """Polls the pane until every text is on it and none of absent; returns the pane."""
        deadline = time.monotonic() + PATIENCE
        while True:
            screen = self.text(joined)
            if all(t in screen for t in texts) and not any(t in screen for t in absent):
                return screen
            if time.monotonic() > deadline:
                pytest.fail(f"waited for {texts} without {absent}; the pane shows:\n{screen}")
            time.sleep(0.05)

    def wait_until_input_read(self):
        """Polls until the program in the pane has read every key sent to it."""
        fd = os.open(self.show("#{pane_tty}"), os.O_RDONLY | os.O_NOCTTY)
        try:
            deadline = time.monotonic() + PATIENCE
            unread = array.array("i", [0])
            while True:
                fcntl.ioctl(fd, termios.FIONREAD, unread)
                if unread[0] == 0:
                    return
                if time.monotonic() > deadline:
                    pytest.fail(f"{unread[0]} bytes of keys stay unread")
                time.sleep(0.05)
        finally:
            os.close(fd)

    def wait_for_cursor(self, shown, column=None):
        """Polls until the terminal's cursor is shown or hidden (and, shown, at column)."""
        deadline = time.monotonic() + PATIENCE
        while True:
            flag, x = self.show("#{cursor_flag} #{cursor_x}").split()
            if flag == ("1" if shown else "0") and (column is None or int(x) == column):
                return
            if time.monotonic() > deadline:
                pytest.fail(f"cursor {flag} at column {x}, waited for {shown} at {column}; "
                            f"the pane shows:\n{self.text()}")
            time.sleep(0.05)


@pytest.fixture
def terminal(sandbox):
    """Starts the host on a 100x30 tmux pane of a tmux server of its own, whose socket lies in
    a directory of the test's own in the staging directory: a socket's path may be at most 107
    bytes, which a directory below a long checkout path would pass."""
    base = Path(tempfile.mkdtemp(prefix="tmux-", dir=sandbox.staging.path))
    env = {**os.environ, "TMUX_TMPDIR": str(base), "TERM": "xterm", "LC_ALL": "C.UTF-8"}
    env.pop("TMUX", None)
    started = []

    def start(columns=100, lines=30, command=None):
        """command: how to start the host, if not in the sandbox."""
        host = shlex.join(command or [str(HOST), "--root", str(sandbox.root), str(PLUGIN)])
        before, after, part = (shlex.quote(str(sandbox.root.parent / name))
                               for name in ("before", "after", "after.part"))
        # "after" appears whole, by a rename, so the test never reads it half written.
        script = (f"stty -g > {before}; {host}; echo \"host exited $?\"; "
                  f"stty -g > {part} && mv {part} {after}; exec cat")
        pane = Pane(base / "s", env)
        pane.tmux("-f", "/dev/null", "new-session", "-d", "-s", "ui", "-x", str(columns),
                  "-y", str(lines), "sh", "-c", script)
        pane.tmux("set-option", "-t", "ui", "status", "off")
        started.append(pane)
        return pane

    yield start
    for pane in started:
        subprocess.run(["tmux", "-S", str(pane.socket), "kill-server"], env=env,
                       capture_output=True, timeout=PATIENCE)
    shutil.rmtree(base, ignore_errors=True)


def close_output_and_quit(pane, sandbox):
    """Closes the output window with red, leaves the plug-in with Escape, and checks the
    terminal is restored."""
    pane.keys("F1")
    pane.wait_for("available", absent=["Window(console)"])
    pane.keys("Escape")
    assert_restored(pane, sandbox)


def assert_restored(pane, sandbox):
    """The terminal is as it was before the host started: its modes, the normal screen, a
    visible cursor."""
    modes = sandbox.root.parent
    pane.wait_for("host exited")
    deadline = time.monotonic() + PATIENCE
    while not (modes / "after").exists() and time.monotonic() < deadline:
        time.sleep(0.05)
    assert (modes / "after").read_text() == (modes / "before").read_text()
    assert pane.show("#{alternate_on} #{cursor_flag}") == "0 1"


def host_pid(pane):
    """The host program's process, the child of the pane's shell."""
    shell = pane.show("#{pane_pid}")
    for stat in Path("/proc").glob("[0-9]*/stat"):
        try:
            fields = stat.read_text().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[1] == shell:
            return int(stat.parent.name)
    pytest.fail("the host program is not running")


@pytest.mark.parametrize("green, red", [("F2", "F1"), ("C-g", "C-r")])
def test_a_command_runs_its_output_shows_and_closes_and_the_terminal_comes_back(
        sandbox, terminal, green, red):
    sandbox.write_commands(b"(echo from-the-command; echo to-the-log >&2)\n")
    pane = terminal()
    pane.wait_for("morvane", "available", "(echo from-the-command", "RUN")
    pane.keys(green)
    screen = pane.wait_for("Window(console)", "from-the-command", "Close")
    assert "to-the-log" not in screen
    pane.keys(red)
    pane.wait_for("available", "RUN", absent=["Window(console)"])
    pane.keys("Escape")
    assert "host exited 0" in pane.wait_for("host exited")
    assert_restored(pane, sandbox)
    assert b"to-the-log\n" in (sandbox.root / "morvane.log").read_bytes()


def test_typed_characters_and_backspace_edit_the_field_that_runs(sandbox, terminal):
    sandbox.write_commands(b"ls\n")
    pane = terminal()
    pane.wait_for("available")
    pane.keys("Down", "Down")
    pane.keys("-l", "echo typed-textX")
    pane.keys("BSpace")
    pane.wait_for("echo typed-text", absent=["typed-textX"])
    pane.keys("F2")
    pane.wait_for("Window(console)", "│typed-text")
    close_output_and_quit(pane, sandbox)


@pytest.mark.parametrize("signal_number", [signal.SIGTERM, signal.SIGINT])
def test_a_signal_ends_the_host_and_restores_the_terminal(sandbox, terminal, signal_number):
    sandbox.write_commands(b"ls\n")
    pane = terminal()
    pane.wait_for("available")
    os.kill(host_pid(pane), signal_number)
    assert f"host exited {128 + signal_number}" in pane.wait_for("host exited")
    assert_restored(pane, sandbox)


def test_a_terminal_too_small_is_told_so_in_whole_words_and_takes_no_key_until_it_grows(
        sandbox, terminal):
    sandbox.write_commands(b"ls\n")
    pane = terminal(columns=50, lines=12)
    screen = pane.wait_for("too small")
    told = [line.strip() for line in screen.splitlines() if line.strip()]
    assert len(told) > 1  # it does not fit one line of 50 columns
    assert " ".join(told) == ("The terminal is too small: 50x12, at least 64x22 are needed. "
                              "Ctrl-C quits.")
    # Escape would end the plug-in; unseen, it must do nothing. The host must have read it
    # before the terminal grows; the pause covers its wait for the rest of an escape sequence.
    pane.keys("Escape")
    pane.wait_until_input_read()
    time.sleep(0.2)
    pane.tmux("resize-window", "-t", "ui", "-x", "100", "-y", "30")
    pane.wait_for("available", "RUN", absent=["too small"])
    assert "host exited" not in pane.text()
    pane.keys("Escape")
    assert_restored(pane, sandbox)


def list_lines(screen, first_line, count):
    """count lines of the pane from first_line, as the output list's rows: its left edge
    (the focus bar or a blank) and its text."""
    rows = screen.splitlines()[first_line:first_line + count]
    return [row.strip() for row in rows]


def cell_lines(y, height, lines):
    """The first terminal line and the number of lines of a box of the 576-pixel-high screen
    scaled onto the lines of a pane that many high, less its key lines."""
    lines -= KEY_LINES
    top = y * lines // 576
    return top, (y + height) * lines // 576 - top


def test_the_output_list_fills_its_box_and_shows_its_focus(sandbox, terminal):
    sandbox.write_commands(b"seq 1 100\n")
    pane = terminal(columns=140, lines=45)
    pane.wait_for("available")
    pane.keys("F2")
    screen = pane.wait_for("Window(console)", "Close")
    # The list: window at y 80, the list 10 below its top and 390 high.
    top, count = cell_lines(80 + 10, 390, 45)
    assert count > 15  # more lines than the list's 26-pixel rows would give
    # Focused and with no current row yet, the list shows its focus as a bar down its edge.
    assert list_lines(screen, top, count) == [f"│{n}" for n in range(1, count + 1)]
    assert screen.splitlines()[top + count].strip() == ""
    close_output_and_quit(pane, sandbox)


def test_the_focus_bar_leaves_the_list_with_the_focus(sandbox, terminal):
    sandbox.write_commands(b"printf 'a\\nb\\n'\n")
    pane = terminal()
    pane.wait_for("available")
    pane.keys("F2")
    pane.wait_for("│a\n", "│b\n")
    pane.keys("Down", "Down", "Down")  # to the first row, the last, then on to Close
    pane.wait_for(" a\n", " b\n", "Close", absent=["│"])
    close_output_and_quit(pane, sandbox)


def test_only_the_focused_input_field_shows_the_caret(sandbox, terminal):
    sandbox.write_commands(b"ls\n")
    pane = terminal()
    pane.wait_for("available")
    pane.wait_for_cursor(False)  # the list of commands has the focus
    pane.keys("Down", "Down")
    pane.wait_for_cursor(True)
    column = int(pane.show("#{cursor_x}"))
    pane.keys("-l", "abc")
    pane.wait_for("abc")
    pane.wait_for_cursor(True, column + 3)  # after the typed text
    pane.keys("Down")  # on to the save button: the text stays, the caret goes
    pane.wait_for_cursor(False)
    assert "abc" in pane.text()
    pane.keys("Escape")
    assert_restored(pane, sandbox)


def test_the_end_of_the_plug_in_is_said_on_the_restored_terminal(sandbox, terminal):
    sandbox.write_commands(b"nosuchcommand-morvane\n")
    pane = terminal()
    pane.wait_for("available")
    pane.keys("F2")
    pane.wait_for("Command not found")
    pane.keys("Enter")  # a failed run ends the plug-in after its box
    log = (sandbox.root / "morvane.log").resolve()
    screen = pane.wait_for("host exited", joined=True)
    said = [line for line in screen.splitlines() if line.startswith("morvane-host:")]
    assert said == [f"morvane-host: the plug-in has ended; its log is {log}"]
    assert "host exited 0" in screen
    assert_restored(pane, sandbox)
    assert b"nosuchcommand-morvane" in log.read_bytes()  # the shell's complaint went there


# Runs a command ($1...) from the directory $0 in a mount namespace of its own whose /tmp and
# /var are empty but for a command file: what a host started without a sandbox writes there,
# and what the plug-in reads, is not the machine's.
OUT_OF_THE_MACHINE = """
mount -t tmpfs tmpfs /tmp && mount -t tmpfs tmpfs /var || exit 125
mkdir -p /var/kovrin/config && echo "(echo to-the-log >&2)" > /var/kovrin/config/morvane.cfg
cd "$0" && exec "$@"
"""


def test_without_a_sandbox_the_log_is_beside_the_host_program(sandbox, terminal, staging):
    """Without --root, what the commands write goes beside the host program (in its build),
    never into the directory it was started from, such as a checkout's root. The host is a copy
    in the staging directory, which the namespace's /tmp and /var do not cover, with the
    libraries built beside it (an era host's libsigc-1.2.so.5), and loads the plug-in copied
    beside it."""
    place = staging.path / f"log-beside-the-host-{os.getpid()}"
    programs, started_in = place / "bin", place / "started-in"
    programs.mkdir(parents=True)
    started_in.mkdir()
    for program in [HOST, PLUGIN, *HOST.parent.glob("lib*.so*")]:
        shutil.copy2(program, programs)
    try:
        pane = terminal(command=["unshare", "--mount",
                                 *([] if os.geteuid() == 0 else ["--map-root-user"]),
                                 "sh", "-c", OUT_OF_THE_MACHINE, str(started_in),
                                 str(programs / "morvane-host")])
        pane.wait_for("available", "(echo to-the-log")
        pane.keys("F2")
        pane.wait_for("Window(console)")
        pane.keys("F1")
        pane.wait_for("available", absent=["Window(console)"])
        pane.keys("Escape")
        assert "host exited 0" in pane.wait_for("host exited")
        assert b"to-the-log\n" in (programs / "morvane.log").read_bytes()
        assert list(started_in.iterdir()) == []
    finally:
        shutil.rmtree(place)


def hint_line(*hints):
    """A key line as the pane shows it: each key as a key cap, then what it does."""
    return "  ".join(f" {keys}  {action}" for keys, action in hints)


def key_lines(screen):
    return [line.rstrip() for line in screen.splitlines()[-KEY_LINES:]]


def wait_for_key_lines(pane, expected):
    """Polls until the pane's key lines are expected; returns the pane."""
    deadline = time.monotonic() + PATIENCE
    while True:
        screen = pane.text()
        if key_lines(screen) == expected:
            return screen
        if time.monotonic() > deadline:
            pytest.fail(f"waited for the key lines {expected}; the pane shows:\n{screen}")
        time.sleep(0.05)


RUN = ("F2", '"RUN"')
CLOSE = ("F1", '"Close"')
QUIT = ("Esc", "quit")
CLOSE_WINDOW = ("Esc", "close")
QUIT_NOW = ("Ctrl-C", "quit")

# Keys pressed one step after the other from the first screen, and the key lines after them:
# the keys the focused widget takes; then those the window takes, how to quit, and where the
# arrows move the focus.
KEY_LINE_STEPS = [
    ([], [hint_line(("Enter", "open the list"), ("←→", "previous or next entry")),
          hint_line(RUN, QUIT, ("↓", 'to "Entry deleted"'), ("↑", 'to "RUN"'))]),
    # Down from the list lands on the delete button, which Enter presses at once.
    (["Down"], [hint_line(("Enter", 'press "Entry deleted": it acts at once')),
                hint_line(RUN, QUIT, ("↓", "to the text field"), ("↑", "to the drop-down"))]),
    (["Down"], [hint_line(("a-z 0-9", "type"), ("Backspace", "erase")),
                hint_line(RUN, QUIT, ("↓", 'to "new Entry save"'),
                          ("↑", 'to "Entry deleted"'))]),
    # The drop-down's cursor is on the first entry, the command whose escapes show.
    (["Up", "Up", "Enter"], [
        hint_line(("↑↓", "move"), ("Enter", 'choose "printf \'a\\nb\\n\'"')),
        hint_line(("Esc", "close the list, keep the entry"), QUIT_NOW)]),
    (["Escape", "F2"], [hint_line(("↑↓", "scroll")), hint_line(CLOSE, CLOSE_WINDOW, QUIT_NOW)]),
    # At the list's last row, Down moves the focus on.
    (["Down", "Down"], [hint_line(("↑", "scroll")),
                        hint_line(CLOSE, CLOSE_WINDOW, QUIT_NOW, ("↓", 'to "Close"'))]),
    (["Down"], [hint_line(("Enter", 'press "Close": it acts at once')),
                hint_line(CLOSE, CLOSE_WINDOW, QUIT_NOW, ("↑↓", "to the list"))]),
]


def test_the_key_lines_say_what_each_key_does_in_the_focused_widget(sandbox, terminal):
    sandbox.write_commands(b"printf 'a\\nb\\n'\nls\n")
    pane = terminal()
    pane.wait_for("available")
    for keys, expected in KEY_LINE_STEPS:
        if keys:
            pane.keys(*keys)
        wait_for_key_lines(pane, expected)
    pane.keys("Enter")  # presses Close
    wait_for_key_lines(pane, KEY_LINE_STEPS[0][1])
    pane.keys("Escape")
    assert "host exited 0" in pane.wait_for("host exited")
    assert_restored(pane, sandbox)


def test_a_message_box_says_how_it_closes(sandbox, terminal):
    sandbox.write_commands(b"nosuchcommand-morvane\n")
    pane = terminal()
    pane.wait_for("available")
    pane.keys("F2")
    # The plug-in closes its window only once the box is closed: the host cannot tell that
    # closing the box ends the plug-in, so the hint says no more than it knows.
    wait_for_key_lines(pane, [hint_line(("Enter/Esc", "close the box")), hint_line(QUIT_NOW)])
    pane.keys("Enter")
    assert_restored(pane, sandbox)


def test_a_running_command_shows_the_busy_mark_and_keys_pressed_meanwhile_act_after_it(
        sandbox, terminal):
    sandbox.write_commands(b"ls\n")
    pane = terminal()
    pane.wait_for("available")
    # Typed into the field, which shows the caret: a command that waits, for a minute at most,
    # until the test lets it end.
    pane.keys("Down", "Down")
    pane.keys("-l", "for i in $(seq 600); do [ -e /tmp/go ] && break; sleep 0.1; done")
    pane.wait_for("sleep 0.1")
    pane.wait_for_cursor(True)
    pane.keys("F2")
    busy = pane.wait_for("Busy  a command runs", "Keys pressed now act when it ends.")
    assert "available" in busy  # the mark is drawn over the key lines, the picture stays
    # Both of its lines start in the column where the key lines' texts do.
    assert [line[:6] for line in busy.splitlines() if "Busy" in line or "Keys pressed" in line] \
        == [" Busy ", " Keys "]
    pane.wait_for_cursor(False)  # no field takes keys now
    # Escape now waits until the command ends, then closes the output window that follows.
    pane.keys("Escape")
    (sandbox.root / "tmp/go").touch()
    screen = pane.wait_for("available", "a-z 0-9  type", absent=["Busy", "Window(console)"])
    assert "host exited" not in screen
    pane.wait_for_cursor(True)
    pane.keys("Escape")
    assert_restored(pane, sandbox)


def test_output_lines_show_without_their_line_end_and_a_cut_line_ends_in_a_mark(
        sandbox, terminal):
    long_line = "7" * 200
    command = f"(printf 'short\\n\\n'; echo {long_line}; printf 'dos\\r\\n'; printf 'last')"
    sandbox.write_commands(command.encode() + b"\n")
    pane = terminal()
    # The command list cuts the command with a mark too, before the drop-down's arrow.
    screen = pane.wait_for("available")
    combo = next(line for line in screen.splitlines() if "(printf 'short" in line)
    assert combo.rstrip().endswith("… v")
    pane.keys("F2")
    screen = pane.wait_for("Window(console)", "Close")
    rows = [line.strip() for line in screen.splitlines() if line.strip().startswith("│")]
    assert rows[:5] == ["│short", "│", rows[2], "│dos\\r", "│last"]
    assert rows[2].startswith("│777") and rows[2].endswith("7…")
    # The mark stands in the list's last column, as far right as the row it cut.
    cut = next(line for line in screen.splitlines() if "7…" in line)
    assert len(cut.rstrip()) == 100 * (70 + 10 + 560) // 720 - 1
    assert "\\n" not in screen
    close_output_and_quit(pane, sandbox)


def test_the_input_field_scrolls_only_when_its_text_is_wider_than_the_field(sandbox, terminal):
    sandbox.write_commands(b"ls\n")
    pane = terminal(columns=140, lines=45)
    pane.wait_for("available")
    pane.keys("Down", "Down")
    # More than 40 characters, fewer than the 53 the field holds at this width: all show.
    typed = "echo " + "".join(chr(ord("a") + i % 26) for i in range(40))
    pane.keys("-l", typed)
    screen = pane.wait_for(typed)
    assert "…" not in screen
    # Wider than the field: its end shows, after a mark for the hidden start.
    more = typed + " " + "0123456789" * 2
    pane.keys("-l", more[len(typed):])
    screen = pane.wait_for("…", more[-20:])
    shown = next(line for line in screen.splitlines() if "…" in line).strip().split("…", 1)[1]
    assert more.endswith(shown) and len(shown) > 40
    assert "echo" not in screen
    pane.keys("Escape")
    assert_restored(pane, sandbox)
