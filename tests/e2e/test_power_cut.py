"""A power cut at every step of a delete and of a save, made by a file system of our own over
the sandbox's config directory: the command file is always exactly the old or the new one, and
the new one once the plug-in has said so, with the command file's mode. Every run ends with the
power cut too, as a box is switched off at the wall: what the plug-in did not sync is then lost,
and that includes a new name, a rename or a mode whose directory or file was not synced."""

import os
import signal
import stat
import subprocess
import sys
from pathlib import Path

import pytest

from conftest import type_text
from screens import DELETED, SAVED, boxes

# The power-cut file system's own helpers, shared with its tests.
sys.path.append(str(Path(__file__).resolve().parents[1] / "powercut"))
from powercutfs import POWERCUT_FS, require_power_cut_fs, wait_until  # noqa: E402

# No action here takes this many changes to the file system; reaching it means a loop.
MOST_CUT_POINTS = 200
# The command file's mode: not one a new file gets by chance, so a copy that replaced the
# command file before it had been given this mode on storage shows.
MODE = 0o640


@pytest.fixture
def power_cut_sandbox(any_shell_sandbox):
    require_power_cut_fs()
    return any_shell_sandbox


def run_with_cut(box, content, keys, cut_after):
    """Runs keys with the config directory on the power-cut file system, the power cut after
    cut_after changes or else when the host has ended. Returns the run, whether the cut came
    during the run, and the command file then on storage and its mode (None when it is
    missing)."""
    config = box.command_file.parent
    storage = box.root.parent / "storage"
    subprocess.run(["rm", "-rf", str(storage)], check=True)
    storage.mkdir()
    (storage / "morvane.cfg").write_bytes(content)
    (storage / "morvane.cfg").chmod(MODE)
    report = box.root.parent / "power-cut-report"
    report.unlink(missing_ok=True)
    fs = subprocess.Popen([POWERCUT_FS, str(storage), str(config), "--cut-after",
                           str(cut_after), "--report", str(report)])
    try:
        wait_until(lambda: os.path.ismount(config), "the file system is mounted")
        run = box.run(keys, timeout=60)
    finally:
        if fs.poll() is None:
            fs.send_signal(signal.SIGUSR1)  # switched off at the wall
        status = fs.wait(timeout=30)
    wait_until(lambda: not os.path.ismount(config), "the file system is unmounted")
    # In the sanitizer build a fault or leak in the file system shows here too.
    assert status == 0, f"the power-cut file system ended with {status}"
    assert report.exists(), "the power-cut file system wrote no report"
    cut = "cut after change" in report.read_text()
    stored = storage / "morvane.cfg"
    if not stored.exists():
        return run, cut, None, None
    return run, cut, stored.read_bytes(), stat.S_IMODE(stored.lstat().st_mode)


def cut_at_every_point(box, old, new, keys, message):
    """Cuts the power after the 1st, 2nd, ... change until the action ends before the cut;
    the keys end with the plug-in's message on screen or closed."""
    outcomes = []
    for cut_after in range(1, MOST_CUT_POINTS):
        run, cut, stored, mode = run_with_cut(box, old, keys, cut_after)
        where = f"power cut after change {cut_after}" if cut else "power cut at the end"
        assert stored in (old, new), f"{where}: the command file is {stored!r}"
        assert mode == MODE, f"{where}: the command file has mode {mode:o}"
        shown = message in boxes(run.screens)
        if shown:
            assert stored == new, f"{where}: the message was shown, yet the file is the old one"
        outcomes.append(stored)
        if not cut:
            break
    else:
        pytest.fail(f"the action still ran after {MOST_CUT_POINTS} changes")
    # The first cut comes before anything is written; the last run ends with the message.
    assert outcomes[0] == old and outcomes[-1] == new, outcomes


def test_a_delete_cut_at_any_point_leaves_the_old_or_the_new_file(power_cut_sandbox):
    old = b"echo one\necho two\necho three\n"
    cut_at_every_point(power_cut_sandbox, old, b"echo two\necho three\n", "down ok ok exit",
                       DELETED)


def test_a_save_cut_at_any_point_leaves_the_old_or_the_new_file(power_cut_sandbox):
    old = b"echo one\n"
    keys = f"down down {type_text(b'echo saved')} down ok ok exit"
    cut_at_every_point(power_cut_sandbox, old, old + b"echo saved\n", keys, SAVED)
