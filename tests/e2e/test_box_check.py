"""morvane-check, the script a box owner runs on the box, under dash and under busybox's sh and
applets, on box states laid out in a mount namespace of the test's own: the sandbox's tmp and
var/kovrin are the box's /tmp and /var/kovrin there."""

import os
import re
import signal
import subprocess
import time
from pathlib import Path

import pytest

CHECK = Path(os.environ.get("MORVANE_CHECK", "build/default/morvane-check")).resolve()

SHELL, TMP, GREP, PRINTF, MV, RM = ("/bin/sh", "/tmp writable", "grep -a -v -x -F -e",
                                     "printf '%s\\n'", "mv -f", "rm -f")
COMMAND_FILE, LINE_ENDS, C_LIBRARY = ("command file /var/kovrin/config/morvane.cfg",
                                      "command file line ends", "C library")
ITEMS = [SHELL, TMP, GREP, PRINTF, MV, RM, COMMAND_FILE, LINE_ENDS, C_LIBRARY]

# Lays out the box in the new mount namespace, then runs the check with the shell under test
# as /bin/sh. A tmpfs hides the machine's /var; /tmp can be made read-only.
NAMESPACE_SETUP = r"""
set -e
root=$1 tmp_mode=$2 shell=$3
shift 3
mount --bind "$root/tmp" /tmp
mount -t tmpfs tmpfs /var
mkdir /var/kovrin
mount --bind "$root/var/kovrin" /var/kovrin
if [ "$tmp_mode" = ro ]; then mount -o remount,bind,ro /tmp; fi
mount --bind "$shell" /bin/sh
exec /bin/sh "$@"
"""

# A grep of a box whose busybox was built without -x.
GREP_WITHOUT_X = """#!/bin/sh
for argument; do
    if [ "$argument" = -x ]; then echo "grep: invalid option -- 'x'" >&2; exit 2; fi
done
exec {real_grep} "$@"
"""

# A grep that never ends, so that the check can be stopped while its scratch files exist.
GREP_THAT_WAITS = """#!/bin/sh
: > {started}
exec sleep 1000
"""


@pytest.fixture(params=["dash", "busybox"])
def box_shell(request, busybox_applets):
    """The shell and the PATH of the box: dash with the machine's utilities, or busybox's sh
    with its applets."""
    shell = subprocess.run(["sh", "-c", f"command -v {request.param}"], capture_output=True,
                           text=True, check=True).stdout.strip()
    if request.param == "busybox":
        return shell, [str(busybox_applets)], f"{shell} grep"
    return shell, [], "/bin/grep"


def start_check(sandbox, box_shell, *, tmp_mode="rw", fake_grep=None, floor=None):
    """Starts the check; floor replaces the C library floor written into it."""
    shell, path_first, real_grep = box_shell
    for covered in ("/tmp", "/var"):
        # The namespace covers both before it starts the check from the sandbox.
        if sandbox.root.is_relative_to(covered):
            pytest.fail(f"the sandbox {sandbox.root} is below {covered}, which the box's own "
                        "covers: give pytest a --basetemp elsewhere, as ctest does")
    check = CHECK
    if floor is not None:
        check = sandbox.root.parent / "morvane-check"
        check.write_text(re.sub(r"(?m)^glibc_floor=.*$", f"glibc_floor={floor}",
                                CHECK.read_text()))
    bin_dir = sandbox.root.parent / "bin"
    bin_dir.mkdir(exist_ok=True)
    if fake_grep is not None:
        grep = bin_dir / "grep"
        grep.write_text(fake_grep.format(real_grep=real_grep,
                                         started=sandbox.root.parent / "started"))
        grep.chmod(0o755)
    unshare = ["unshare", "--mount"] + ([] if os.geteuid() == 0 else ["--map-root-user"])
    path = ":".join([str(bin_dir)] + path_first + [os.environ["PATH"]])
    return subprocess.Popen(
        unshare + ["/bin/sh", "-c", NAMESPACE_SETUP, "setup", str(sandbox.root), tmp_mode,
                   shell, str(check)],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
        env={**os.environ, "PATH": path}, start_new_session=True)


def problems_reported(output, expected_problems):
    """The items whose line reports a problem, after checking that each item has one line, in
    order: the line ends are not looked at without a command file."""
    lines = output.splitlines()
    items = [line.split(": ", 1)[0] for line in lines[:-1]]
    skipped = {LINE_ENDS} if COMMAND_FILE in expected_problems else set()
    assert items == [item for item in ITEMS if item not in skipped], output
    assert lines[-1].startswith("morvane-check: "), output
    return {item for item, line in zip(items, lines) if not line.startswith(f"{item}: ok")}


def snapshot(directory):
    return {path.name: (path.read_bytes(), path.stat().st_mtime_ns)
            for path in directory.iterdir()}


# content, /tmp, grep, C library floor, the items reported as problems. The build machine's
# C library tells its version, and is newer than the plug-in's floor.
BOX_STATES = {
    "good box": (b"uname -a\nls /\n", "rw", None, None, set()),
    "grep without -x": (b"uname -a\n", "rw", GREP_WITHOUT_X, None, {GREP}),
    "missing command file": (None, "rw", None, None, {COMMAND_FILE}),
    "CRLF command file": (b"uname -a\r\nls /\r\n", "rw", None, None, {LINE_ENDS}),
    "read-only /tmp": (b"uname -a\n", "ro", None, None, {TMP, GREP, MV, RM}),
    "C library older than the floor": (b"uname -a\n", "rw", None, "999.0", {C_LIBRARY}),
}


@pytest.mark.parametrize("state", BOX_STATES.values(), ids=BOX_STATES.keys())
def test_the_check_reports_each_missing_need_and_changes_nothing(sandbox, box_shell, state):
    content, tmp_mode, fake_grep, floor, expected_problems = state
    if content is not None:
        sandbox.write_commands(content)
    config_before = snapshot(sandbox.command_file.parent)

    check = start_check(sandbox, box_shell, tmp_mode=tmp_mode, fake_grep=fake_grep, floor=floor)
    stdout, stderr = check.communicate(timeout=60)
    output = stdout.decode()

    assert problems_reported(output, expected_problems) == expected_problems, \
        output + stderr.decode()
    assert check.returncode == (1 if expected_problems else 0), output
    assert snapshot(sandbox.command_file.parent) == config_before
    assert sandbox.leftovers() == []


def test_a_stopped_check_leaves_nothing_in_tmp(sandbox, box_shell):
    sandbox.write_commands(b"uname -a\n")
    check = start_check(sandbox, box_shell, fake_grep=GREP_THAT_WAITS)
    started = sandbox.root.parent / "started"
    while not started.exists():
        assert check.poll() is None, check.communicate()
        time.sleep(0.01)
    assert sandbox.leftovers() != []  # the scratch directory, while grep runs

    os.killpg(check.pid, signal.SIGTERM)
    check.communicate(timeout=60)

    assert check.returncode != 0
    assert sandbox.leftovers() == []
