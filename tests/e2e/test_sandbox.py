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


def run_listing(sandbox, command, **how):
    """Runs command typed, and returns the lines of its output."""
    run = sandbox.run(f"down down {type_text(command.encode())} green red exit", **how)
    assert run.status == DONE, run.stderr
    shown = [output_lines(screen) for screen in run.screens
             if windows(screen)[:1] == [OUTPUT_WINDOW]]
    assert len(shown) == 1, run.dump[-2000:]
    return shown[0]


def run_reporting(sandbox, change, **how):
    """Runs change as a typed command whose output says whether the change was made."""
    text = f"if {change} 2>/dev/null; then echo changed; else echo refused; fi"
    return run_listing(sandbox, text, **how)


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


# A shell of its own lists the descriptors it started with (the one its glob reads the
# directory with is closed again before the test).
OWN_DESCRIPTORS = ("""sh -c 'for fd in /proc/$$/fd/*; do """
                   """if [ -e "$fd" ]; then echo "${fd##*/}"; fi; done'""")


def test_a_command_gets_no_descriptor_but_standard_input_output_and_error(sandbox):
    """Neither the host's own files (--dump, --trace, --heap) nor a descriptor the host was
    started with reach a command, which could write through them past the sandbox."""
    inherited = sandbox.root.parent / "inherited"
    sandbox.options += ["--heap", str(sandbox.root.parent / "heap")]
    sandbox.wrapper = ["sh", "-c", 'exec "$@" 7>>"$0"', str(inherited)]
    sandbox.write_commands(b"ls\n")
    assert run_listing(sandbox, OWN_DESCRIPTORS) == [b"0\n", b"1\n", b"2\n"]


# Appends to every descriptor the host holds, reopened through /proc: the host is the parent of
# the shell's parent (the child that waits for the command).
THROUGH_THE_HOSTS_DESCRIPTORS = (
    """host=$(cut -d' ' -f4 /proc/$PPID/stat); n=0; for fd in /proc/$host/fd/*; do """
    """if echo X 2>/dev/null >> "$fd"; then n=$((n+1)); fi; done; echo written through $n""")


@pytest.mark.needs("user namespaces")
def test_a_command_cannot_reopen_the_hosts_descriptors(sandbox):
    """The host's records (--dump, --trace, --heap) were opened before the sandbox, outside it:
    a command of the same user must not reach them, or past the sandbox, through
    /proc/HOST/fd. (Root may, as it may do anything.)"""
    heap = sandbox.root.parent / "heap"
    sandbox.write_commands(b"ls\n")
    user = sandbox.unprivileged_owner()
    # A run as another user reaches the files beside the sandbox through the staging directory.
    sandbox.options += ["--heap", str(sandbox.staging.staged(heap, sandbox.root.parent)
                                      if user is not None else heap)]
    assert run_listing(sandbox, THROUGH_THE_HOSTS_DESCRIPTORS, user=user) == [
        b"written through 0\n"]
    assert b"X" not in heap.read_bytes()


# Runs the host from a directory on a tmpfs over /tmp, in the mount namespace of a staged run,
# where the host and the test's files are reached through the staging directory: the sandbox's
# /tmp then covers that tmpfs, or (COVERED=yes) another tmpfs covers it before the host
# starts. Afterwards it lists the directory into $LISTING.
FROM_A_TMP_OF_ITS_OWN = """
mount -t tmpfs tmpfs /tmp && mkdir /tmp/work && cd /tmp/work || exit 125
if [ "$COVERED" = yes ]; then mount -t tmpfs tmpfs /tmp || exit 125; fi
"$@"
status=$?
ls -A . > "$LISTING"
exit $status
"""


def from_a_tmp_of_its_own(sandbox, covered):
    """Sets the sandbox to start the host so; returns where the listing will be."""
    listing = sandbox.root.parent / "listing"
    sandbox.env.update(LISTING=str(sandbox.staging.staged(listing, sandbox.root.parent)),
                       COVERED="yes" if covered else "no")
    sandbox.wrapper = ["sh", "-c", FROM_A_TMP_OF_ITS_OWN, "sh"]
    sandbox.write_commands(b"ls\n")
    return listing


def test_a_relative_write_from_a_covered_working_directory_fails(sandbox):
    """The working directory's mount is the machine's, read-only, though no path reaches it."""
    listing = from_a_tmp_of_its_own(sandbox, covered=False)
    assert run_reporting(sandbox, "touch escaped", staged=True) == [b"refused\n"]
    assert listing.read_text() == ""


def test_the_host_refuses_a_working_directory_covered_before_it_started(sandbox):
    """Nothing reaches that mount any more to make it read-only: the host says so, and runs
    nothing."""
    listing = from_a_tmp_of_its_own(sandbox, covered=True)
    run = sandbox.run(f"down down {type_text(b'touch escaped')} green red exit", staged=True)
    assert run.status == 1
    assert run.stderr.startswith(b"morvane-host: the working directory lies on a mount that the "
                                 b"sandbox cannot reach to make read-only")
    assert run.dump == ""
    assert listing.read_text() == ""


@pytest.mark.parametrize("start_in", ["sandbox", "beside"],
                         ids=["the sandbox directory", "a directory beside it"])
def test_a_relative_write_goes_where_its_path_would(sandbox, start_in):
    """The working directory is as writable as its path is in the sandbox: the sandbox
    directory is, unless the sandbox's own /tmp covers it; nothing beside it is."""
    directory = sandbox.root if start_in == "sandbox" else sandbox.root.parent / "beside"
    directory.mkdir(exist_ok=True)
    writable = start_in == "sandbox" and not directory.resolve().is_relative_to("/tmp")
    sandbox.wrapper = ["env", "-C", str(directory)]
    sandbox.write_commands(b"ls\n")
    assert run_reporting(sandbox, "touch written") == [b"changed\n" if writable else b"refused\n"]
    assert (directory / "written").exists() == writable
