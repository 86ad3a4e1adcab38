"""What stray files at the plug-in's scratch paths, and a command file linked to other storage,
do to a run, a delete and a save: never a lost command, never a hang."""

import os
import stat

import pytest

from conftest import DONE, UNPRIVILEGED_USER, type_text
from screens import (DELETED, MISSING_FILE_MESSAGE, OUTPUT_WINDOW, SAVED, boxes, listed,
                     output_lines, windows)

COMMANDS = b"echo one\necho two\n"
# Every run here must end well within this; a FIFO waited on would hang the host for good.
TIMEOUT = 30


def shown_output(run):
    return [output_lines(screen) for screen in run.screens if windows(screen) == [OUTPUT_WINDOW]]


def link_to_command_file(path):
    path.symlink_to("/var/kovrin/config/morvane.cfg")  # as the sandbox's processes see it


def fifo(path):
    os.mkfifo(path)


def empty_directory(path):
    path.mkdir()


def full_directory(path):
    path.mkdir()
    (path / "kept").write_bytes(b"not the plug-in's\n")


def device(path):
    if os.geteuid() != 0:
        pytest.skip("making a device needs root")
    os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(1, 3))  # like /dev/null


LEFTOVERS = {"link to the command file": link_to_command_file, "FIFO": fifo,
             "empty directory": empty_directory, "device": device,
             "directory with content": full_directory}
# Only a directory with content cannot be cleared away; the rest must not matter at all.
CLEARABLE = [name for name in LEFTOVERS if name != "directory with content"]


@pytest.mark.parametrize("leftover", LEFTOVERS)
def test_a_leftover_capture_file_never_takes_the_output(any_shell_sandbox, leftover):
    box = any_shell_sandbox
    box.write_commands(COMMANDS)
    LEFTOVERS[leftover](box.root / "tmp/shell.temp")
    run = box.run("green red exit", timeout=TIMEOUT)
    assert run.status == DONE, run.stderr
    assert box.read_commands() == COMMANDS
    if leftover in CLEARABLE:
        assert shown_output(run) == [[b"one\n"]]
        assert box.leftovers() == []
    else:  # the command does not run; the window stays and says nothing
        assert shown_output(run) == [] and boxes(run.screens) == []
        assert b"cannot remove the leftover /tmp/shell.temp" in run.stderr


@pytest.mark.parametrize("where", ["tmp/morvane.temp", "var/kovrin/config/morvane.temp"],
                         ids=["scratch file", "staging name"])
@pytest.mark.parametrize("leftover", LEFTOVERS)
def test_a_leftover_scratch_file_never_costs_a_command(any_shell_sandbox, leftover, where):
    box = any_shell_sandbox
    box.write_commands(COMMANDS)
    LEFTOVERS[leftover](box.root / where)
    run = box.run("down ok ok exit", timeout=TIMEOUT)
    assert run.status == DONE, run.stderr
    if leftover in CLEARABLE:
        assert box.read_commands() == b"echo two\n"
        assert boxes(run.screens) == [DELETED]
        assert box.leftovers() == []
        assert sorted(os.listdir(box.command_file.parent)) == ["morvane.cfg"]
    else:
        assert box.read_commands() == COMMANDS
        assert boxes(run.screens) == []
    assert not box.command_file.is_symlink()
    kept = box.read_commands().splitlines()
    assert listed(run.screens[-1]) == ([(line, True) for line in kept], 0)


def test_leftovers_made_by_saved_commands_hang_nothing(any_shell_sandbox):
    """A trial run that leaves a FIFO at the capture file, and a run that links the scratch file
    to the command file: the next run and delete still work."""
    box = any_shell_sandbox
    box.write_commands(b"echo one\n")
    save_fifo = f'down down {type_text(b"mkfifo /tmp/shell.temp")} down ok ok'
    run_it = "up up up green red"  # back to the list, run "echo one"
    link = f'down down {type_text(b"ln -s /var/kovrin/config/morvane.cfg /tmp/morvane.temp")}'
    delete = "green red up ok ok"  # run the link command, then delete the first entry
    run = box.run(f"{save_fifo} {run_it} {link} {delete} exit", timeout=TIMEOUT)
    assert run.status == DONE, run.stderr
    assert boxes(run.screens) == [SAVED, DELETED]
    assert shown_output(run) == [[b"one\n"], []]
    assert box.read_commands() == b"mkfifo /tmp/shell.temp\n"
    assert not box.command_file.is_symlink()


def test_a_linked_command_file_stays_linked_with_its_mode_and_owner(any_shell_sandbox):
    box = any_shell_sandbox
    persist = box.root / "var/kovrin/persist"
    persist.mkdir()
    real = persist / "morvane.cfg"
    real.write_bytes(COMMANDS)
    real.chmod(0o600)
    owner = UNPRIVILEGED_USER if os.geteuid() == 0 else os.geteuid()
    os.chown(real, owner, owner)
    box.command_file.symlink_to("/var/kovrin/persist/morvane.cfg")
    run = box.run(f'down ok ok down {type_text(b"true")} down ok ok exit', timeout=TIMEOUT)
    assert run.status == DONE, run.stderr
    assert boxes(run.screens) == [DELETED, SAVED]
    assert box.command_file.is_symlink()
    assert os.readlink(box.command_file) == "/var/kovrin/persist/morvane.cfg"
    assert real.read_bytes() == b"echo two\ntrue\n"
    info = real.stat()
    assert (stat.S_IMODE(info.st_mode), info.st_uid, info.st_gid) == (0o600, owner, owner)
    assert sorted(os.listdir(persist)) == ["morvane.cfg"]
    assert sorted(os.listdir(box.command_file.parent)) == ["morvane.cfg"]


@pytest.mark.parametrize("target, opens", [("/var/kovrin/persist/gone.cfg", False),
                                           ("/var/kovrin/persist", True)],
                         ids=["dangling link", "link to a directory"])
def test_a_link_to_no_regular_file_is_a_missing_or_unreadable_command_file(sandbox, target,
                                                                            opens):
    (sandbox.root / "var/kovrin/persist").mkdir()
    sandbox.command_file.symlink_to(target)
    run = sandbox.run("down ok exit" if opens else "ok", timeout=TIMEOUT)
    assert run.status == DONE, run.stderr
    if opens:  # an empty list, and a delete with nothing to delete
        assert listed(run.screens[-1]) == ([], None)
        assert boxes(run.screens) == []
    else:
        assert boxes(run.screens) == [("Error", MISSING_FILE_MESSAGE, "129, 1, 0")]
    assert sandbox.command_file.is_symlink()


def test_a_command_file_kept_in_tmp_deletes_and_saves(any_shell_sandbox):
    """Its directory is the scratch file's: the filtered file is staged where it is."""
    box = any_shell_sandbox
    real = box.root / "tmp/real.cfg"
    real.write_bytes(COMMANDS)
    box.command_file.symlink_to("/tmp/real.cfg")
    run = box.run(f'down ok ok down {type_text(b"true")} down ok ok exit', timeout=TIMEOUT)
    assert run.status == DONE, run.stderr
    assert boxes(run.screens) == [DELETED, SAVED]
    assert real.read_bytes() == b"echo two\ntrue\n"
    assert box.command_file.is_symlink()
    assert box.leftovers() == ["real.cfg"]


@pytest.mark.needs("user namespaces")
def test_a_delete_that_cannot_keep_the_owner_leaves_the_file_alone(sandbox):
    """Run as an ordinary user, whose namespace cannot give a file to anyone else."""
    if os.geteuid() != 0:
        pytest.skip("a command file of another owner needs root to make")
    sandbox.write_commands(COMMANDS)
    user = sandbox.unprivileged_owner()
    os.chown(sandbox.command_file, 0, 0)  # the directory is the user's, the file root's
    run = sandbox.run("down ok exit", user=user, timeout=TIMEOUT)
    assert run.status == DONE, run.stderr
    assert boxes(run.screens) == []
    assert sandbox.read_commands() == COMMANDS
    assert sandbox.command_file.stat().st_uid == 0
    assert sorted(os.listdir(sandbox.command_file.parent)) == ["morvane.cfg"]
    assert sandbox.leftovers() == []
