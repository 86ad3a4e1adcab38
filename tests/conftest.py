"""What every pytest suite under tests/ shares, whether ctest starts it or a person does
(/usr/bin/python3 -B -m pytest tests/e2e/test_run.py): its base directory lies in the build tree,
what a passing test leaves there goes, and make test's summary gets its notes."""

import os
import shutil
import stat
from pathlib import Path

import pytest

# The base directory of a run started by hand, which names none: one per run, in the default
# build, never the machine's /tmp.
BY_HAND = Path(__file__).resolve().parent.parent / "build/default/pytest-by-hand"


@pytest.hookimpl(tryfirst=True)
def pytest_configure(config):
    # First, so that pytest makes its temporary directories there. pytest makes the base
    # directory itself, but not the directories above it.
    if config.option.basetemp is None:
        config.option.basetemp = str(BY_HAND / str(os.getpid()))
    Path(config.option.basetemp).resolve().parent.mkdir(parents=True, exist_ok=True)


# A passing test's directory goes as soon as the test ends, and a passing session's base
# directory when the session ends; a failing test keeps its directory, and its report says
# where.

FAILED = pytest.StashKey[bool]()


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    report = (yield).get_result()
    if report.failed:
        item.stash[FAILED] = True
        kept = item.funcargs.get("tmp_path")
        if kept is not None:
            report.sections.append(("kept for a look", str(kept)))


def remove_tree(path):
    """Removes path, also the directories a test left without permissions."""
    os.chmod(path, stat.S_IRWXU)
    for directory, subdirectories, _ in os.walk(path):
        for name in subdirectories:
            child = os.path.join(directory, name)
            if not os.path.islink(child):
                os.chmod(child, stat.S_IRWXU)
    shutil.rmtree(path)


@pytest.fixture(autouse=True)
def remove_the_directory_of_a_passing_test(request):
    yield
    directory = request.node.funcargs.get("tmp_path")
    if directory is not None and not request.node.stash.get(FAILED, False):
        remove_tree(directory)
        for link in directory.parent.glob("*current"):  # pytest's link to the latest one
            if link.is_symlink() and not link.exists():
                link.unlink()


def pytest_sessionfinish(session, exitstatus):
    basetemp = session.config.option.basetemp
    if exitstatus == pytest.ExitCode.OK and basetemp and os.path.exists(basetemp):
        remove_tree(basetemp)


# Notes for make test's summary, which prints each under its stage's line: a test adds one
# with the stage_note fixture, and the session's output ends with them, one a line.

NOTES = pytest.StashKey[list]()


@pytest.fixture
def stage_note(request):
    """Adds a line to what make test's summary says under the stage."""
    return request.config.stash.setdefault(NOTES, []).append


def pytest_terminal_summary(terminalreporter, config):
    for note in config.stash.get(NOTES, []):
        terminalreporter.write_line(f"stage note: {note}")
