"""What a command run in the sandbox may change: its /tmp and /var/kovrin, nothing else of
the machine, even as root. The machine stands for itself here as a directory beside the
sandbox, which the host could write without the sandbox, and which is the test's own."""

import shlex

import pytest

from conftest import DONE, type_text
from screens import OUTPUT_WINDOW, output_lines, windows

OUTSIDE = {
    "a new file": "touch {beside}/new",
    "a file written over": "echo changed > {beside}/kept",
    "a file removed": "rm {beside}/kept",
    "a new directory": "mkdir {beside}/new",
}
INSIDE = {
    "a new file in /tmp": "touch /tmp/new",
    "a new file in the config directory": "touch /var/kovrin/config/new",
}


def run_reporting(sandbox, change):
    """Runs change as a typed command whose output says whether the change was made."""
    text = f"if {change} 2>/dev/null; then echo changed; else echo refused; fi"
    run = sandbox.run(f"down down {type_text(text.encode())} green red exit")
    assert run.status == DONE, run.stderr
    shown = [output_lines(screen) for screen in run.screens
             if windows(screen)[:1] == [OUTPUT_WINDOW]]
    assert len(shown) == 1, run.dump[-2000:]
    return shown[0]


@pytest.mark.parametrize("change", OUTSIDE.values(), ids=OUTSIDE.keys())
def test_a_command_changes_nothing_outside_the_sandbox(sandbox, change):
    beside = sandbox.root.parent / "beside"
    beside.mkdir()
    (beside / "kept").write_bytes(b"kept\n")
    sandbox.write_commands(b"ls\n")

    assert run_reporting(sandbox, change.format(beside=shlex.quote(str(beside)))) == [b"refused\n"]
    assert sorted(path.name for path in beside.iterdir()) == ["kept"]
    assert (beside / "kept").read_bytes() == b"kept\n"


@pytest.mark.parametrize("change", INSIDE.values(), ids=INSIDE.keys())
def test_a_command_changes_the_sandboxs_own_places(sandbox, change):
    sandbox.write_commands(b"ls\n")
    assert run_reporting(sandbox, change) == [b"changed\n"]
    where = change.split()[-1].lstrip("/")
    assert (sandbox.root / where).exists()
