"""Saving a typed command after a trial run, and deleting the selected one."""

import os
import random
import re
import signal
import subprocess
import time

import pytest

from conftest import DONE, KEYS_USED_UP, type_text
from screens import DELETED, NOT_FOUND, SAVED, boxes, listed, message_boxes, widgets

# From the list, where the focus starts: to the input field, and from it to the save button.
TO_INPUT, TO_SAVE, TO_DELETE = "down down", "down", "down"


def focused(screen):
    return next(line.split()[0] for line in screen if line.endswith(" focus"))


def input_text(screen):
    return next(w[1] for w in widgets(screen) if w[0] == "eTextInputField")


def refreshes(run):
    """How often the command list was emptied and filled again."""
    return sum(line == "#3 clearList()" for line in run.trace)


@pytest.mark.parametrize("text", [
    b"   ",
    b"echo a | cat",
    b"true; true",
    b"echo x > /dev/null 2>&1",
    b"echo \"it's\" 'q' \\'",
    b"echo * /e?c/[h]ost*",
    b"echo a\\nb \\\\ \\t",
    b"printf '%s%%\\n' 100 %d %n",
    b"echo $HOME `true` $(true) ${x:-y}",
    b"true -n -e --",
], ids=["blanks", "pipe", "semicolons", "redirections", "quotes", "globs", "backslashes",
        "percent", "expansions", "options"])
def test_a_saved_command_is_stored_byte_for_byte(any_shell_sandbox, text):
    box = any_shell_sandbox
    box.write_commands(b"ls\n")
    run = box.run(f"{TO_INPUT} {type_text(text)} {TO_SAVE} ok ok exit")
    assert run.status == DONE, run.stderr
    assert box.read_commands() == b"ls\n" + text + b"\n"
    assert boxes(run.screens) == [SAVED]
    last = run.screens[-1]
    assert listed(last) == ([(b"ls", True), (text, True)], 0)
    assert input_text(last) == ""
    # The box goes, after its hide and the field's emptying, before the refresh.
    tail = run.trace[run.trace.index('#7 setText("")') - 3:]
    assert [line.split(" ", 1)[1] for line in tail[:6]] == [
        "show()", "exec()", "hide()", 'setText("")', "destroy()", "clearList()"]


@pytest.mark.parametrize("before, after", [
    (b"ls", b"ls\ntrue\n"),
    (b"", b"true\n"),
    (b"ls\r\n", b"ls\r\ntrue\n"),
], ids=["unterminated last line", "empty file", "carriage return"])
def test_a_save_adds_exactly_one_line(any_shell_sandbox, before, after):
    box = any_shell_sandbox
    box.write_commands(before)
    run = box.run(f'{TO_INPUT} "true" {TO_SAVE} ok ok exit')
    assert run.status == DONE, run.stderr
    assert box.read_commands() == after


def test_saving_an_empty_field_runs_nothing_and_refreshes(any_shell_sandbox):
    box = any_shell_sandbox
    box.write_commands(b"ls\npwd\n")
    run = box.run(f"left right {TO_INPUT} {TO_SAVE} ok exit")
    assert run.status == DONE, run.stderr
    assert box.read_commands() == b"ls\npwd\n"
    assert boxes(run.screens) == []
    assert refreshes(run) == 1
    assert listed(run.screens[-1]) == ([(b"ls", True), (b"pwd", True)], 0)


@pytest.mark.parametrize("text", [b"false", b"nosuchcommand-morvane", b"echo out; exit 3"])
def test_a_failed_trial_run_keeps_the_text_and_writes_nothing(any_shell_sandbox, text):
    box = any_shell_sandbox
    box.write_commands(b"ls\n")
    run = box.run(f"{TO_INPUT} {type_text(text)} {TO_SAVE} ok ok exit")
    assert run.status == DONE, run.stderr
    assert box.read_commands() == b"ls\n"
    assert boxes(run.screens) == [NOT_FOUND]
    last = run.screens[-1]
    assert focused(last) == "eTextInputField"
    assert input_text(last) == text.decode()
    tail = run.trace[run.trace.index("#1 setFocus(#7)") - 3:]
    assert [line.split(" ", 1)[1] for line in tail[:6]] == [
        "show()", "exec()", "hide()", "setFocus(#7)", "destroy()", "clearList()"]


def test_a_trial_run_takes_effect_even_when_the_append_fails(any_shell_sandbox):
    box = any_shell_sandbox
    box.write_commands(b"ls\n")
    text = (b"rm /var/kovrin/config/morvane.cfg && mkdir /var/kovrin/config/morvane.cfg"
            b" && touch /tmp/effect")
    run = box.run(f"{TO_INPUT} {type_text(text)} {TO_SAVE} ok exit")
    assert run.status == DONE, run.stderr
    assert (box.root / "tmp/effect").exists()
    assert boxes(run.screens) == []  # no message claims a save
    assert input_text(run.screens[-1]) == text.decode()


def test_a_save_shows_in_the_next_call(sandbox):
    sandbox.write_commands(b"ls\n")
    run = sandbox.run(f'{TO_INPUT} "true" {TO_SAVE} ok ok exit exit', calls=2)
    assert run.status == DONE, run.stderr
    assert listed(run.screens[-1]) == ([(b"ls", True), (b"true", True)], 0)


@pytest.mark.parametrize("before, after", [
    (b"a\nb\na\n", b"b\n"),
    (b"a.c\nxa.cx\nabc\na.c\n", b"xa.cx\nabc\n"),
    (b"only\n", b""),
    (b"ls\r\nls\n", b"ls\n"),
    (b"\nx\n\n", b"x\n"),
    (b"-e\n-v\n", b"-v\n"),
    (b"a\n\xff\xfe\nc\n", b"\xff\xfe\nc\n"),
], ids=["duplicates", "contains or matches as a pattern", "the last entry", "carriage return",
        "empty line", "leading dash", "not UTF-8"])
def test_a_delete_removes_exactly_the_lines_equal_to_the_entry(any_shell_sandbox, before,
                                                                after):
    box = any_shell_sandbox
    box.write_commands(before)
    run = box.run(f"{TO_DELETE} ok ok exit")
    assert run.status == DONE, run.stderr
    assert box.read_commands() == after
    assert boxes(run.screens) == [DELETED]
    assert box.leftovers() == []
    assert sorted(os.listdir(box.command_file.parent)) == ["morvane.cfg"]
    first = before.split(b"\n")[0]
    quoted = b"'" + first.replace(b"'", b"'\\''") + b"'"
    # In perror's form, with no error left over from earlier to read as this line's.
    assert run.stderr.split(b"\n")[0] == (b"LC_ALL=C grep -a -v -x -F -e " + quoted +
                                          b" /var/kovrin/config/morvane.cfg > /tmp/morvane.temp:"
                                          b" Success")
    assert listed(run.screens[-1])[1] == (0 if after else None)


@pytest.mark.parametrize("content", [b"a\0b\nc\n", b"a\nc\0d\n"],
                         ids=["the entry's line holds a NUL", "another line holds a NUL"])
def test_a_command_file_with_a_nul_byte_deletes_nothing_under_either_shell(any_shell_sandbox,
                                                                           content):
    """An entry stops at a NUL, where one shell's filter compares the whole line and the other
    only what comes before the NUL, and writes only that: neither is asked."""
    box = any_shell_sandbox
    box.write_commands(content)
    run = box.run(f"{TO_DELETE} ok exit")
    assert run.status == DONE, run.stderr
    assert box.read_commands() == content
    assert boxes(run.screens) == []
    assert b"holds a NUL byte" in run.stderr
    assert box.leftovers() == []


@pytest.mark.parametrize("obstacle", ["scratch file is a directory", "move target is taken"])
def test_a_failed_delete_leaves_the_command_file_intact(any_shell_sandbox, obstacle):
    """Directories with content at the scratch paths: not the plug-in's to remove."""
    box = any_shell_sandbox
    box.write_commands(b"a\nb\n")
    if obstacle == "scratch file is a directory":
        (box.root / "tmp/morvane.temp").mkdir()
        (box.root / "tmp/morvane.temp/kept").write_bytes(b"")
    else:
        (box.command_file.parent / "morvane.temp").mkdir()
        (box.command_file.parent / "morvane.temp/morvane.cfg").mkdir()
    run = box.run(f"{TO_DELETE} ok exit")
    assert run.status == DONE, run.stderr
    assert box.read_commands() == b"a\nb\n"
    assert boxes(run.screens) == []
    assert b"grep -a -v -x -F -e 'a' " in run.stderr
    assert refreshes(run) == 1


def test_deleting_from_an_empty_list_does_nothing(sandbox):
    sandbox.write_commands(b"")
    run = sandbox.run(f"{TO_DELETE} ok exit")
    assert run.status == DONE, run.stderr
    assert sandbox.read_commands() == b""
    assert boxes(run.screens) == [] and run.stderr == b""
    assert refreshes(run) == 1


def quoting_cases():
    rng = random.Random(20261211)
    every_byte = [b"#" + bytes([b]) for b in range(1, 256) if b != 10]
    alphabet = [b for b in range(1, 256) if b != 10]
    randoms = [b"#" + bytes(rng.choice(alphabet) for _ in range(rng.randint(1, 40)))
               for _ in range(300)]
    return every_byte + randoms


def test_any_text_survives_save_and_delete_exactly(any_shell_sandbox):
    """A comment is a valid command whatever it holds, so its trial run always succeeds."""
    box = any_shell_sandbox
    box.write_commands(b"")
    texts = quoting_cases()
    cycle = f"{TO_SAVE} ok ok up up ok ok"
    script = " ".join(["down"] + [f"down {type_text(text)} {cycle}" for text in texts] +
                      ["exit"])
    run = box.run(script, timeout=600)
    assert run.status == DONE, run.stderr[-2000:]
    assert box.read_commands() == b""
    assert boxes(run.screens) == [SAVED, DELETED] * len(texts)
    # While "Entry deleted" is shown the list still holds what the save wrote.
    at_delete = [listed(screen)[0] for screen in run.screens if message_boxes(screen) == [DELETED]]
    assert at_delete == [[(text, True)] for text in texts]


def test_a_delete_killed_at_any_moment_leaves_the_old_or_the_new_file(sandbox):
    rng = random.Random(7)
    first = b"echo the first command\n"
    rest = b"".join(b"echo saved command number %06d and some text\n" % i for i in range(60000))
    old = first + rest + first
    new = rest
    sandbox.write_commands(old)
    command, _, _ = sandbox.command(f"{TO_DELETE} ok")

    def delete(kill_after=None):
        process = subprocess.Popen(command, start_new_session=True, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if kill_after is None:
            return process.wait(timeout=60)
        time.sleep(kill_after)
        os.killpg(process.pid, signal.SIGKILL)
        process.wait(timeout=60)
        return None

    started = time.monotonic()
    assert delete() == KEYS_USED_UP  # the "Entry deleted" box waits with no key left
    duration = time.monotonic() - started
    assert sandbox.read_commands() == new

    outcomes = []
    deadline = time.monotonic() + 60
    for _ in range(40):
        if time.monotonic() > deadline:
            break
        sandbox.write_commands(old)
        delete(kill_after=rng.uniform(0, duration))
        content = sandbox.read_commands()
        assert content in (old, new), f"partial file of {len(content)} bytes"
        outcomes.append(content == new)
    assert outcomes


# The filter's command line around the quoted text: the longest line that carries a text.
FILTER_PREFIX = b"LC_ALL=C grep -a -v -x -F -e "
FILTER_SUFFIX = b" /var/kovrin/config/morvane.cfg > /tmp/morvane.temp"
ARGUMENT_LIMIT = 128 * 1024  # the kernel's limit for one argument, its NUL included


def save_delete_then_refuse_one_byte_more(box, longest):
    """Saves longest, a command that touches /tmp/ran, selects it and deletes it; then tries
    to save one byte more, which must be refused before it runs. Returns the run."""
    keys = (f"{TO_INPUT} {type_text(longest)} {TO_SAVE} ok ok up up up right {TO_DELETE} ok ok "
            f"{TO_DELETE} {type_text(longest + b'x')} {TO_SAVE} ok ok exit")
    run = box.run_typed(keys.encode() + b"\n", timeout=300)
    assert run.status == DONE, run.stderr[-2000:]
    assert boxes(run.screens) == [SAVED, DELETED, NOT_FOUND]
    assert box.read_commands() == b"ls\n"
    # The refused text never ran: only the saved one's trial run touched the file.
    (box.root / "tmp/ran").unlink()
    assert box.leftovers() == []
    return run


def test_the_longest_text_a_save_takes_can_be_deleted_and_a_longer_one_never_runs(
        any_shell_sandbox):
    box = any_shell_sandbox
    box.write_commands(b"ls\n")
    start = b"touch /tmp/ran #"
    longest = start + b"x" * (ARGUMENT_LIMIT - 1 - len(FILTER_PREFIX) - len(FILTER_SUFFIX)
                              - 2 - len(start))
    run = save_delete_then_refuse_one_byte_more(box, longest)
    assert run.stderr.count(FILTER_PREFIX + b"'" + longest + b"'" + FILTER_SUFFIX) == 1
    last = run.screens[-1]
    assert focused(last) == "eTextInputField"
    assert input_text(last).encode() == longest + b"x"


# Under a stack limit of 512 KiB or less (and on old kernels), one limit of 128 KiB covers
# every argument and the environment together.
SMALL_STACK = ["/bin/sh", "-c", 'ulimit -s 256 && exec "$@"', "sh"]
TOO_LONG = re.compile(rb"the command is too long to save: its command lines take up to (\d+) "
                      rb"bytes, and the shell takes at most (\d+) here")


def shell_start_room(env):
    """What the kernel leaves for the shell's command line: the 128 KiB for all of system()'s
    strings ("/bin/sh", "sh", "-c", the line, each with its NUL, and the environment), less a
    pointer for each argument and variable."""
    variables = [f"{name}={value}".encode() for name, value in env.items()]
    strings = len(b"/bin/sh\0sh\0-c\0") + 1 + sum(len(v) + 1 for v in variables)
    return ARGUMENT_LIMIT - strings - (3 + len(variables)) * 8


def test_under_a_small_stack_the_longest_text_a_save_takes_can_be_deleted(any_shell_sandbox):
    box = any_shell_sandbox
    box.wrapper = SMALL_STACK
    box.write_commands(b"ls\n")
    start = b"touch /tmp/ran #"
    probe = start + b"x" * ARGUMENT_LIMIT
    run = box.run_typed(f"{TO_INPUT} {type_text(probe)} {TO_SAVE} ok ok exit\n".encode(),
                        timeout=300)
    assert run.status == DONE, run.stderr[-2000:]
    assert boxes(run.screens) == [NOT_FOUND]
    needed, most = (int(n) for n in TOO_LONG.search(run.stderr).groups())
    # The environment counts: the limit is below one argument's, and within the kernel's.
    assert most < ARGUMENT_LIMIT - 1
    assert most <= shell_start_room({**os.environ, **box.env})
    save_delete_then_refuse_one_byte_more(box, probe[:len(probe) - (needed - most)])
