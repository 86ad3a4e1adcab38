"""Memory over a long session, and a second opinion on it from valgrind."""

import os
import re

import pytest

from conftest import DONE, KEYS_USED_UP
from screens import (COMMAND_WINDOW, DELETED, LIST_CUT_NOTICE, OUTPUT_WINDOW, SAVED, boxes,
                     listed, windows)
# From the delete button: save "true", close its box, delete it again, close that box. Each of
# the nine keys is read while a window waits, so a cycle is nine screens.
CYCLE = 'down "true" down ok ok up up ok ok'
CYCLE_SCREENS = 9
# Well under one allocation per refresh over the cycles compared: any leak per refresh
# (a list entry, its key, a line buffer) shows.
TOLERANCE = 1024


def test_the_heap_stays_flat_over_a_thousand_saves_and_deletes(sandbox):
    sandbox.write_commands(b"")
    heap = sandbox.root.parent / "heap"
    sandbox.options += ["--heap", str(heap)]
    run = sandbox.run(" ".join(["down"] + [CYCLE] * 1000 + ["exit"]), timeout=900)
    assert run.status == DONE, run.stderr[-2000:]
    assert sandbox.read_commands() == b""
    figures = [int(line) for line in heap.read_text().splitlines()]
    screens = run.screens
    assert len(figures) == len(screens)
    # Before the first key of a cycle, and before the last key ("exit"): the command window
    # alone, with an empty list, after the same work.
    after = {cycles: 1 + CYCLE_SCREENS * cycles for cycles in (10, 1000)}
    for index in after.values():
        assert windows(screens[index]) == [COMMAND_WINDOW]
        assert listed(screens[index]) == ([], None)
    assert boxes(screens) == [SAVED, DELETED] * 1000
    grown = figures[after[1000]] - figures[after[10]]
    assert abs(grown) <= TOLERANCE, f"heap in use grew by {grown} bytes"


VALGRIND = os.environ.get("MORVANE_VALGRIND")


@pytest.mark.skipif(not VALGRIND, reason="needs MORVANE_VALGRIND: the default build sets it; "
                                         "the sanitizer build's programs cannot run under it")
@pytest.mark.needs("valgrind")
def test_run_save_and_delete_are_clean_under_valgrind(sandbox):
    scratch = sandbox.root.parent / "valgrind-tmp"  # valgrind's own files, not the real /tmp
    scratch.mkdir()
    sandbox.env["TMPDIR"] = str(scratch)
    sandbox.wrapper = [VALGRIND, "--error-exitcode=99", "--leak-check=full", "--vgdb=no",
                       "--quiet"]
    sandbox.write_commands(b"echo hello\n")
    # Run the entry and close its output; save "true"; delete the first entry.
    run = sandbox.run('green red down down "true" down ok ok up up ok ok exit', timeout=600)
    assert run.status == DONE, run.stderr[-4000:]
    assert not re.search(rb"==\d+==", run.stderr), run.stderr[-4000:]  # nothing reported
    assert sandbox.read_commands() == b"true\n"
    assert boxes(run.screens) == [SAVED, DELETED]


# What the first screen may hold for a command file beyond what it holds for an empty one: each
# shown line's text twice (the entry's text and its key), room for each entry, and some slack for
# the allocator. A line past the list's limits, read up to a MiB before the limit shows, is not
# kept.
ENTRY_ROOM = 256
SLACK = 64 << 10


def heap_at_first_screen(sandbox):
    heap = sandbox.root.parent / "heap"
    heap.unlink(missing_ok=True)
    sandbox.options = ["--heap", str(heap)]
    run = sandbox.run("", timeout=120)
    assert run.status == KEYS_USED_UP, run.stderr[-2000:]
    return int(heap.read_text().splitlines()[0]), run


def write_long_file(path, kind):
    with open(path, "wb") as out:
        if kind == "100000 short lines":
            out.write(b"".join(b"echo command %d\n" % i for i in range(100000)))
        elif kind == "a 10 MB line":
            out.write(b"echo " + b"x" * (10 << 20) + b"\nls\n")
        else:  # sparse: a few lines, then a gigabyte of zeros, which costs no disk
            out.write(b"ls\npwd\n")
            out.truncate(1 << 30)


@pytest.mark.parametrize("kind", ["100000 short lines", "a 10 MB line", "1 GB, sparse"])
def test_a_long_command_file_opens_in_bounded_memory(sandbox, kind):
    sandbox.write_commands(b"")
    empty, _ = heap_at_first_screen(sandbox)
    write_long_file(sandbox.command_file, kind)
    heap, run = heap_at_first_screen(sandbox)
    shown, current = listed(run.screens[0])
    assert shown[-1] == LIST_CUT_NOTICE and current == 0
    assert len(shown) <= 1001
    text = sum(len(line) for line, _ in shown[:-1])
    bound = 2 * text + ENTRY_ROOM * len(shown) + SLACK
    grown = heap - empty
    assert grown <= bound, f"the first screen took {grown} bytes more than for no lines, " \
                           f"for {len(shown)} entries of {text} bytes of text"


def test_save_and_delete_act_on_the_whole_of_a_long_file(sandbox):
    """The list shows the first 1000 lines; the delete's filter and the save's append still
    reach the lines past them. The cut notice is no command."""
    lines = [b"echo %d" % i for i in range(1500)] + [b"echo 0"]
    sandbox.write_commands(b"\n".join(lines) + b"\n")
    # Delete the first entry; save "true"; with the field emptied, run nothing at the notice,
    # then delete nothing at it.
    keys = ("down ok ok down \"true\" down ok ok up up up "
            + "right " * 1000 + "green down ok exit")
    run = sandbox.run(keys, timeout=120)
    assert run.status == DONE, run.stderr[-2000:]
    assert boxes(run.screens) == [DELETED, SAVED]
    assert sandbox.read_commands() == b"\n".join(lines[1:-1] + [b"true"]) + b"\n"
    last, current = listed(run.screens[-1])
    assert last[:2] == [(b"echo 1", True), (b"echo 2", True)]
    assert last[-1] == LIST_CUT_NOTICE and len(last) == 1001
    assert not any(OUTPUT_WINDOW in windows(screen) for screen in run.screens)
    assert run.stderr.count(b"grep -a -v -x -F -e") == 1
