"""Another writer touching the command file: lines appended while a save appends its own,
and a command file with a second name."""

import re
import time

import pytest

from conftest import DONE, type_text
from screens import SAVED, boxes

LINES = 300
# A trial run that leaves a writer behind, appending numbered lines while the plug-in appends
# the saved one.
WRITER = (b"(i=0; while [ $i -lt %d ]; do i=$((i+1)); echo \"# line $i\" >> "
          b"/var/kovrin/config/morvane.cfg; done) > /dev/null 2>&1 &" % LINES)
TRIES = 5
PATIENCE = 60


def numbered_lines(content):
    return [int(n) for n in re.findall(rb"^# line (\d+)$", content, re.MULTILINE)]


@pytest.mark.parametrize("attempt", range(TRIES))
def test_a_save_never_cuts_lines_another_writer_appended(any_shell_sandbox, attempt):
    box = any_shell_sandbox
    box.write_commands(b"echo seed\n")
    run = box.run(f"down down {type_text(WRITER)} down ok ok exit")
    assert run.status == DONE, run.stderr
    deadline = time.monotonic() + PATIENCE
    while numbered_lines(box.read_commands())[-1:] != [LINES]:
        assert time.monotonic() < deadline, "the writer never wrote its last line"
        time.sleep(0.05)
    content = box.read_commands()
    assert numbered_lines(content) == list(range(1, LINES + 1)), content.decode()
    saved = content.split(b"\n").count(WRITER)
    assert saved == (1 if boxes(run.screens) == [SAVED] else 0), content.decode()
    assert content.startswith(b"echo seed\n")


def test_a_hard_linked_command_file_is_never_split(any_shell_sandbox):
    """A replaced file would leave the other name with the old lines: the delete is refused,
    and saves still reach both names."""
    box = any_shell_sandbox
    box.write_commands(b"echo one\necho two\n")
    other = box.root / "var/kovrin/other-name.cfg"
    other.hardlink_to(box.command_file)
    run = box.run(f"down ok down {type_text(b'true')} down ok ok exit")
    assert run.status == DONE, run.stderr
    assert boxes(run.screens) == [SAVED]
    assert b"hard links" in run.stderr
    assert box.read_commands() == other.read_bytes() == b"echo one\necho two\ntrue\n"
    assert box.command_file.stat().st_ino == other.stat().st_ino
