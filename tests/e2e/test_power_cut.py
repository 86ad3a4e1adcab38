"""A power cut at every step of a delete and of a save, made by a file system of our own over
the sandbox's config directory, under each write-back: what reaches storage unsynced before the
cut may be nothing, everything, or a random part of it (a file's data in part too). Every run
ends with the power cut, as a box is switched off at the wall; then the plug-in starts again on
what storage holds, as the box does. After that start the command file is always exactly the
old or the new one, and the new one once the plug-in has said so, with the command file's mode,
and no record of a save is left."""

import os
import shutil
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
from powercutfs import (POWERCUT_FS, RUN_SEED, require_power_cut_fs, wait_until,  # noqa: E402
                        write_backs)

# No action here takes this many changes to the file system; reaching it means a loop.
MOST_CUT_POINTS = 200
# Random write-backs tried at each cut point.
RANDOM_WRITE_BACKS = 8
# The command file's mode: not one a new file gets by chance, so a copy that replaced the
# command file before it had been given this mode on storage shows.
MODE = 0o640


@pytest.fixture
def power_cut_sandbox(any_shell_sandbox):
    require_power_cut_fs()
    return any_shell_sandbox


def run_with_cut(box, content, keys, cut_after, write_back):
    """Runs keys with the config directory on the power-cut file system, the power cut after
    cut_after changes or else when the host has ended, with the given write-back. Returns the
    run and whether the cut came during it; storage then holds what survived."""
    config = box.command_file.parent
    storage = box.root.parent / "storage"
    shutil.rmtree(storage, ignore_errors=True)
    storage.mkdir()
    (storage / "morvane.cfg").write_bytes(content)
    (storage / "morvane.cfg").chmod(MODE)
    report = box.root.parent / "power-cut-report"
    report.unlink(missing_ok=True)
    fs = subprocess.Popen([POWERCUT_FS, str(storage), str(config), "--cut-after",
                           str(cut_after), "--write-back", write_back, "--report", str(report)])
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
    return run, "cut after change" in report.read_text()


def start_again(box):
    """Starts the plug-in on what storage held after the cut, in a plain directory, and closes
    it at once. Returns the command file then and its mode (None, None when it is missing), and
    the names beside it."""
    config = box.command_file.parent
    for leftover in config.iterdir():
        leftover.unlink()
    for stored in (box.root.parent / "storage").iterdir():
        shutil.copy2(stored, config / stored.name)
    box.run("exit", timeout=60)
    names = sorted(path.name for path in config.iterdir())
    if not box.command_file.exists():
        return None, None, names
    return (box.command_file.read_bytes(), stat.S_IMODE(box.command_file.lstat().st_mode),
            names)


def cut_at_every_point(box, old, new, keys, message):
    """Cuts the power after the 1st, 2nd, ... change under each write-back until the action
    ends before the cut; the keys end with the plug-in's message on screen or closed."""
    for cut_after in range(1, MOST_CUT_POINTS):
        for write_back in write_backs(cut_after, RANDOM_WRITE_BACKS):
            run, cut = run_with_cut(box, old, keys, cut_after, write_back)
            where = (f"power cut {'after change %d' % cut_after if cut else 'at the end'}, "
                     f"write-back {write_back} (run seed {RUN_SEED})")
            stored, mode, names = start_again(box)
            assert stored in (old, new), f"{where}: the command file is {stored!r}"
            assert mode == MODE, f"{where}: the command file has mode {mode:o}"
            assert "morvane.cfg.saving" not in names, f"{where}: the record of a save is left"
            if message in boxes(run.screens):
                assert stored == new, f"{where}: the message was shown, yet the file is the old one"
            # With only what was synced kept, the first cut comes before anything is on storage;
            # the last run ends with the message.
            if cut_after == 1 and write_back == "none":
                assert stored == old, where
            if not cut:
                assert stored == new, where
        if not cut:
            return
    pytest.fail(f"the action still ran after {MOST_CUT_POINTS} changes")


def test_a_delete_cut_at_any_point_leaves_the_old_or_the_new_file(power_cut_sandbox):
    old = b"echo one\necho two\necho three\n"
    cut_at_every_point(power_cut_sandbox, old, b"echo two\necho three\n", "down ok ok exit",
                       DELETED)


def test_a_save_cut_at_any_point_leaves_the_old_or_the_new_file(power_cut_sandbox):
    old = b"echo one\n"
    keys = f"down down {type_text(b'echo saved')} down ok ok exit"
    cut_at_every_point(power_cut_sandbox, old, old + b"echo saved\n", keys, SAVED)


def test_a_save_torn_by_a_power_cut_is_cut_back_at_the_next_start(sandbox):
    """What a power cut can leave of a save: the start of its line, without its line feed, and
    the record of the save beside it. The next start lists the file without that part."""
    sandbox.write_commands(b"echo one\necho sa")
    (sandbox.command_file.parent / "morvane.cfg.saving").write_bytes(
        b"morvane save record\n9\n11\necho saved\n")

    run = sandbox.run("exit")

    assert sandbox.read_commands() == b"echo one\n"
    assert sorted(path.name for path in sandbox.command_file.parent.iterdir()) == ["morvane.cfg"]
    assert "echo sa" not in "\n".join(run.screens[0])
