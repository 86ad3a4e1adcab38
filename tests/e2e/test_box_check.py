"""morvane-check, the script a box owner runs on the box, under dash and under busybox's sh and
applets, on box states laid out in a mount namespace of the test's own: the sandbox's tmp and
var/kovrin are the box's /tmp and /var/kovrin there."""

import os
import pwd
import re
import shlex
import signal
import stat
import subprocess
import time
from dataclasses import dataclass, field
from pathlib import Path

import pytest

from conftest import DEFAULT_BUILD, UNPRIVILEGED_USER

CHECK = Path(os.environ.get("MORVANE_CHECK", DEFAULT_BUILD / "morvane-check")).resolve()
INSTALL_TEXT = Path(os.environ.get("MORVANE_INSTALL_TEXT", DEFAULT_BUILD / "INSTALL")).resolve()

SHELL, TMP, GREP, PRINTF, MV, RM = ("/bin/sh", "/tmp writable", "grep -a -v -x -F -e",
                                     "printf '%s\\n'", "mv -f", "rm -f")
COMMAND_FILE, WRITABLE, DIRECTORY, OWNER_AND_MODE, NAMES, TEXT, LINE_ENDS = (
    "command file /var/kovrin/config/morvane.cfg", "command file writable",
    "command file directory writable", "command file owner and mode", "command file names",
    "command file text", "command file line ends")
C_LIBRARY, CXX_RUNTIME = "C library", "C++ runtime"
ITEMS = [SHELL, TMP, GREP, PRINTF, MV, RM, COMMAND_FILE, WRITABLE, DIRECTORY, OWNER_AND_MODE,
         NAMES, TEXT, LINE_ENDS, C_LIBRARY, CXX_RUNTIME]
# What needs the command file.
ABOUT_THE_COMMAND_FILE = {WRITABLE, DIRECTORY, OWNER_AND_MODE, NAMES, TEXT, LINE_ENDS}
# Where a linked command file really is, on the box.
REAL_COMMAND_FILE = "/var/kovrin/data/morvane.cfg"

# Lays out the box in the new mount namespace, then runs the shell under test as /bin/sh with
# the arguments after "--", as the given user (empty: as is). A tmpfs hides the machine's /var;
# /tmp can be read-only, or a full tmpfs. Each argument PATH=ro or PATH=rw before "--" makes
# PATH a mount of its own, read-only or writable, in that order: a writable file in a read-only
# directory is two of them.
NAMESPACE_SETUP = r"""
set -e
root=$1 tmp_mode=$2 shell=$3 user=$4
shift 4
mount --bind "$root/tmp" /tmp
mount -t tmpfs tmpfs /var
mkdir /var/kovrin
mount --bind "$root/var/kovrin" /var/kovrin
case $tmp_mode in
    ro) mount -o remount,bind,ro /tmp ;;
    full) mount -t tmpfs -o size=4k tmpfs /tmp; cat /dev/zero 2>/dev/null > /tmp/filler || true ;;
esac
while [ "$1" != -- ]; do
    mount --bind "${1%=*}" "${1%=*}"
    mount -o "remount,bind,${1##*=}" "${1%=*}"
    shift
done
shift
mount --bind "$shell" /bin/sh
if [ -n "$user" ]; then
    exec /usr/bin/setpriv --reuid="$user" --regid="$user" --clear-groups --inh-caps=-all \
        /bin/sh "$@"
fi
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
# How long to wait for the check to reach its grep; nothing is measured against it.
PATIENCE = 60


@pytest.fixture(params=["dash", "busybox"])
def box_shell(request, busybox_applets):
    """The shell and the PATH of the box: dash with the machine's utilities, or busybox's sh
    with its applets."""
    shell = subprocess.run(["sh", "-c", f"command -v {request.param}"], capture_output=True,
                           text=True, check=True, timeout=60).stdout.strip()
    if request.param == "busybox":
        return shell, [str(busybox_applets)], f"{shell} grep"
    return shell, [], "/bin/grep"


def in_box(sandbox, path):
    """Where the box reaches path, the check or a file in the test's directory: both are
    bound into the staging directory before the box covers /tmp and /var, so that the box
    reaches them wherever the build tree is."""
    if path == CHECK:
        return sandbox.staging.path / "check"
    return sandbox.staging.path / "scratch" / path.relative_to(sandbox.root.parent)


def start_in_box(sandbox, box_shell, arguments, *, tmp_mode="rw", mounts=(), fake_grep=None,
                 fake_sync=None, user=None):
    """Starts the box's /bin/sh with arguments, paths in them as in_box gives them, in the box
    laid out from the sandbox, as the given user or as the test's own."""
    shell, path_first, real_grep = box_shell
    scratch = sandbox.root.parent
    binds = [(scratch, sandbox.staging.mount_point("scratch", scratch)),
             (CHECK, sandbox.staging.mount_point("check", CHECK))]
    bin_dir = scratch / "bin"
    bin_dir.mkdir(exist_ok=True)
    if fake_grep is not None:
        grep = bin_dir / "grep"
        started = shlex.quote(str(in_box(sandbox, scratch / "started")))
        grep.write_text(fake_grep.format(real_grep=real_grep, started=started))
        grep.chmod(0o755)
    if fake_sync is not None:
        sync = bin_dir / "sync"
        sync.write_text(fake_sync)
        sync.chmod(0o755)
    path = ":".join([str(in_box(sandbox, bin_dir))] + path_first + [os.environ["PATH"]])
    return subprocess.Popen(
        sandbox.staging.bound(binds, [
            "/bin/sh", "-c", NAMESPACE_SETUP, "setup", str(in_box(sandbox, sandbox.root)),
            tmp_mode, shell, "" if user is None else str(user), *mounts, "--", *arguments]),
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
        env={**os.environ, "PATH": path}, start_new_session=True)


def start_check(sandbox, box_shell, *, settings=None, **box):
    """Starts the check; settings replace the values its lines NAME=... set, such as its C
    library floor."""
    check = CHECK
    if settings:
        check = sandbox.root.parent / "morvane-check"
        text = CHECK.read_text()
        for name, value in settings.items():
            text = re.sub(rf"(?m)^{name}=.*$", lambda _: f"{name}='{value}'", text)
        check.write_text(text)
    return start_in_box(sandbox, box_shell, [str(in_box(sandbox, check))], **box)


def finish(process, timeout=60):
    """The output of a started check, once it has ended; fails if it runs past the timeout."""
    try:
        stdout, stderr = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.communicate()
        pytest.fail(f"the check ran past {timeout} seconds")
    return stdout.decode(), stderr.decode()


def item_states(output):
    """{item: "ok", "not checked" or "problem"} of the check's lines, after checking that each
    item has exactly one line, in order."""
    lines = output.splitlines()
    items = [line.split(": ", 1)[0] for line in lines[:-1]]
    assert items == ITEMS, output
    assert lines[-1].startswith("morvane-check: "), output
    return {item: "ok" if line.startswith(f"{item}: ok") else
            "not checked" if line.startswith(f"{item}: not checked: ") else "problem"
            for item, line in zip(items, lines)}


def assert_summed_up(output, problems, unchecked):
    """The last line claims no more than the lines above it hold."""
    last = output.splitlines()[-1]
    if problems:
        assert last.startswith(f"morvane-check: {len(problems)} problem(s);"), output
    elif unchecked:
        assert f"but {len(unchecked)} item(s) not checked" in last, output
    else:
        assert "no problem found in the items above" in last, output
    if not problems:  # and what no check on the box can see
        assert "toolkit and libsigc++ symbols" in last and "HOST-NEEDS" in last, output
    assert "everything" not in last, output


def snapshot(directory):
    """Every file, link and directory below directory, with the content and time of change of
    each file; links are not followed (a link's target may name a path of the box)."""
    return {str(path.relative_to(directory)): (
                os.readlink(path) if path.is_symlink() else None if path.is_dir() else
                (path.read_bytes(), path.stat().st_mtime_ns))
            for path in directory.rglob("*")}


def machine_library(name):
    """The build machine's own copy of a library, where the check would find it."""
    for directory in (Path("/lib"), Path("/usr/lib")):
        for candidate in [directory / name, *sorted(directory.glob(f"*/{name}"))]:
            if candidate.exists():
                return candidate
    raise FileNotFoundError(name)


def owned_by_root_with_the_users_group(sandbox):
    """A command file of root's and the host user's group, writable by the group, in a
    directory of that group that gives new files the group: the user can write both, but a file
    of the user's own cannot be given root as its owner."""
    config = sandbox.command_file.parent
    for path, mode in ((config, 0o2775), (sandbox.command_file, 0o664)):
        os.chown(path, 0, UNPRIVILEGED_USER)
        path.chmod(mode)


def with_another_name(sandbox):
    os.link(sandbox.command_file, sandbox.command_file.parent / "commands.backup")


def closed_directory_said(user):
    return {COMMAND_FILE: f"{user} cannot reach it: /var/kovrin/config cannot be entered (its "
                          "mode or owner); the plug-in shows only \"not found\" then: let the "
                          "host's user enter /var/kovrin/config (e.g. chmod 755 "
                          "/var/kovrin/config), and run this check as that user"}


def behind_a_closed_directory(sandbox):
    """The config directory is root's own, mode 700: the host's user cannot enter it."""
    config = sandbox.command_file.parent
    os.chown(config, 0, 0)
    config.chmod(0o700)


@dataclass
class BoxState:
    content: bytes = b"uname -a\nls /\n"  # None: no command file
    linked: bool = False  # the command file is a link to REAL_COMMAND_FILE
    prepare: object = None  # a further step of the layout, given the sandbox
    user: int = None  # the check runs as this user, the files stay root's; None: as root
    tmp_mode: str = "rw"
    mounts: tuple = ()
    fake_grep: str = None
    settings: dict = field(default_factory=dict)
    libraries: tuple = None  # the box's only libraries, linked to the machine's; None: all
    problems: set = field(default_factory=set)
    unchecked: set = field(default_factory=set)
    said: dict = field(default_factory=dict)  # words that an item's line must hold


CONFIG, DATA = "/var/kovrin/config", "/var/kovrin/data"


def name_of(uid):
    """The user's name as id -un gives it, or its number where it has none."""
    try:
        return pwd.getpwuid(uid).pw_name
    except KeyError:
        return str(uid)


USER = name_of(UNPRIVILEGED_USER)
# A box's host may run as a user that has no name there.
NAMELESS_USER = next(uid for uid in range(UNPRIVILEGED_USER + 1, 65534) if name_of(uid) == str(uid))
TMP_FIX = "mount a writable tmpfs on /tmp (mount -t tmpfs tmpfs /tmp)"
# The build machine's C library tells its version and is newer than the plug-in's floor, and
# its C++ runtime has what the native plug-in needs.
BOX_STATES = {
    "good box": BoxState(),
    "grep without -x": BoxState(fake_grep=GREP_WITHOUT_X, problems={GREP}),
    "missing command file": BoxState(
        content=None, problems={COMMAND_FILE}, unchecked=ABOUT_THE_COMMAND_FILE,
        said={COMMAND_FILE: "missing; the plug-in only shows \"not found\" without it: "
                            "mkdir -p /var/kovrin/config && touch /var/kovrin/config/morvane.cfg"}),
    "command file behind a directory the user cannot enter": BoxState(
        prepare=behind_a_closed_directory, user=UNPRIVILEGED_USER, problems={COMMAND_FILE},
        unchecked=ABOUT_THE_COMMAND_FILE, said=closed_directory_said(USER)),
    "command file behind a directory a user without a name cannot enter": BoxState(
        prepare=behind_a_closed_directory, user=NAMELESS_USER, problems={COMMAND_FILE},
        unchecked=ABOUT_THE_COMMAND_FILE, said=closed_directory_said(NAMELESS_USER)),
    "owner and mode the user cannot give": BoxState(
        prepare=owned_by_root_with_the_users_group, user=UNPRIVILEGED_USER,
        problems={OWNER_AND_MODE},
        said={OWNER_AND_MODE: f"{USER} cannot give a new file in /var/kovrin/config "
                              f"the command file's owner and mode (0:{UNPRIVILEGED_USER}, mode "
                              "664); every delete fails, since the file that replaces it must "
                              f"keep them: make the host's user its owner (chown "
                              f"{UNPRIVILEGED_USER} /var/kovrin/config/morvane.cfg), or run the "
                              "host as root",
              WRITABLE: f"ok, by {USER}"}),
    "hard-linked command file": BoxState(
        prepare=with_another_name, problems={NAMES},
        said={NAMES: "/var/kovrin/config/morvane.cfg has 2 names (hard links); the plug-in "
                     "refuses every delete, which would leave the other names with the old "
                     "lines: remove the other names (find / -xdev -inum "}),
    "NUL byte in the command file": BoxState(
        content=b"uname -a\nls\0 /\n", problems={TEXT},
        said={TEXT: "holds 1 NUL byte(s), so it is not text; the plug-in lists each line only "
                    "up to its first NUL and refuses every delete: write the file anew without "
                    "them"}),
    "CRLF command file": BoxState(content=b"uname -a\r\nls /\r\n", problems={LINE_ENDS}),
    "last line ends in CR without LF": BoxState(content=b"uname -a\nls /\r",
                                                problems={LINE_ENDS}),
    "read-only /tmp": BoxState(
        tmp_mode="ro", problems={TMP}, unchecked={GREP, MV, RM},
        said={TMP: "/tmp is on a read-only file system; the plug-in captures output and filters "
                   f"the command file there: {TMP_FIX}"}),
    "full /tmp": BoxState(
        tmp_mode="full", problems={TMP}, unchecked={GREP, MV, RM},
        said={TMP: "/tmp is full"}),
    "read-only command file": BoxState(mounts=(f"{CONFIG}/morvane.cfg=ro",),
                                       problems={WRITABLE}),
    "read-only directory of the command file": BoxState(
        mounts=(f"{CONFIG}=ro", f"{CONFIG}/morvane.cfg=rw"), problems={DIRECTORY},
        unchecked={OWNER_AND_MODE}),
    "linked command file, read-only directory of the real file": BoxState(
        linked=True, mounts=(f"{DATA}=ro", f"{REAL_COMMAND_FILE}=rw"), problems={DIRECTORY},
        unchecked={OWNER_AND_MODE}),
    "linked command file, read-only directory of the link only": BoxState(
        linked=True, mounts=(f"{CONFIG}=ro",)),
    "C library older than the floor": BoxState(settings={"glibc_floor": "999.0"},
                                               problems={C_LIBRARY}),
    "C++ runtime older than needed": BoxState(settings={"cxx_runtime_needs": "GLIBCXX_3.4.999"},
                                              problems={CXX_RUNTIME}),
    "no C++ runtime beside the C library": BoxState(libraries=("libc.so.6",),
                                                    problems={CXX_RUNTIME}),
    "no libraries where the check looks": BoxState(libraries=(),
                                                   unchecked={C_LIBRARY, CXX_RUNTIME}),
}


def lay_out(sandbox, state):
    """Writes the state's command file, and its library directory where it has one."""
    settings = dict(state.settings)
    if state.content is not None:
        sandbox.write_commands(state.content)
    if state.user is not None:
        # The user reaches the check and its scratch files, and has a /tmp as on a box.
        sandbox.root.parent.chmod(0o755)
        (sandbox.root / "tmp").chmod(0o1777)
    if state.prepare:
        state.prepare(sandbox)
    if state.linked:
        real = sandbox.root / REAL_COMMAND_FILE.lstrip("/")
        real.parent.mkdir(parents=True)
        sandbox.command_file.rename(real)
        sandbox.command_file.symlink_to(REAL_COMMAND_FILE)
    if state.libraries is not None:
        libraries = sandbox.root.parent / "box libraries"
        libraries.mkdir()
        for name in state.libraries:
            (libraries / name).symlink_to(machine_library(name))
        settings["library_dirs"] = str(in_box(sandbox, libraries))
    return settings


@pytest.mark.parametrize("state", BOX_STATES.values(), ids=BOX_STATES.keys())
def test_the_check_reports_each_missing_need_and_changes_nothing(sandbox, box_shell, state):
    if state.user is not None and os.geteuid() != 0:
        pytest.skip("files of root's beside the user's need root to lay out")
    settings = lay_out(sandbox, state)
    box_files_before = snapshot(sandbox.root / "var/kovrin")

    check = start_check(sandbox, box_shell, settings=settings, tmp_mode=state.tmp_mode,
                        mounts=state.mounts, fake_grep=state.fake_grep,
                        user=state.user)
    output, errors = finish(check)

    lines = dict(line.split(": ", 1) for line in output.splitlines()[:-1])
    for item, words in state.said.items():
        assert words in lines.get(item, ""), output
    states = item_states(output)
    assert {item for item, seen in states.items() if seen == "problem"} == state.problems, output
    assert {item for item, seen in states.items() if seen == "not checked"} == state.unchecked, \
        output
    assert_summed_up(output, state.problems, state.unchecked)
    assert errors == ""
    assert check.returncode == (1 if state.problems else 0), output
    assert snapshot(sandbox.root / "var/kovrin") == box_files_before
    assert sandbox.leftovers() == []


# Stands in for sync: records what the command file and its copy hold at each call, in a
# directory of its own, one pair of files per call.
SYNC_THAT_RECORDS = """#!/bin/sh
calls={log}
n=$(ls "$calls" | wc -l)
cat /var/kovrin/config/morvane.cfg > "$calls/$n.file"
cat /var/kovrin/config/morvane.cfg.crlf > "$calls/$n.copy" 2>/dev/null || true
"""


def test_the_crlf_fix_it_names_ends_only_lines_and_keeps_a_linked_command_file_linked(
        sandbox, box_shell):
    old = b"uname -a\r\necho 'a\rb'\r\nls /\r"
    lay_out(sandbox, BoxState(content=old, linked=True))
    real = sandbox.root / REAL_COMMAND_FILE.lstrip("/")
    real.chmod(0o640)
    owner = UNPRIVILEGED_USER if os.geteuid() == 0 else os.geteuid()
    os.chown(real, owner, owner)
    output, _ = finish(start_check(sandbox, box_shell))
    [fix] = re.findall(rf"^{re.escape(LINE_ENDS)}: .* with (\(cd .*\))$", output, re.MULTILINE)
    assert f"    {fix}\n" in INSTALL_TEXT.read_text()
    inode = real.stat().st_ino
    calls = sandbox.root.parent / "sync calls"
    calls.mkdir()

    fixing = start_in_box(sandbox, box_shell, ["-c", fix], fake_sync=SYNC_THAT_RECORDS.format(
        log=shlex.quote(str(in_box(sandbox, calls)))))
    _, errors = finish(fixing)

    assert fixing.returncode == 0, errors
    assert os.readlink(sandbox.command_file) == REAL_COMMAND_FILE
    # Only the CR that ends a line goes; the one inside a command stays.
    assert real.read_bytes() == b"uname -a\necho 'a\rb'\nls /"
    status = real.stat()
    assert (stat.S_IMODE(status.st_mode), status.st_uid, status.st_gid, status.st_ino) == (
        0o640, owner, owner, inode)
    assert sorted(path.name for path in sandbox.command_file.parent.iterdir()) == ["morvane.cfg"]
    # A power cut while the file is rewritten leaves the whole copy on storage: the file is cut
    # only after a sync that found the copy complete.
    assert (calls / "0.copy").read_bytes() == old, "no sync of the whole copy came first"
    assert (calls / "0.file").read_bytes() == old, "the file was rewritten before its copy's sync"
    last = max(calls.glob("*.file"), key=lambda path: int(path.stem))
    assert last.read_bytes() == real.read_bytes(), "the rewritten file was not synced"


# A shell's read takes a system call per byte, so the check reads a file this size with grep,
# never line by line. How long it takes is no test's to judge; the wait only keeps a hang from
# lasting.
LARGE_COMMAND_FILE_BYTES = 100 << 20
LARGE_FILE_PATIENCE = 300


def test_a_large_command_file_is_checked_whole(sandbox, box_shell):
    line = b"echo a saved command of a usual length\n"
    sandbox.write_commands(line * (LARGE_COMMAND_FILE_BYTES // len(line)))
    try:
        check = start_check(sandbox, box_shell)
        output, errors = finish(check, timeout=LARGE_FILE_PATIENCE)
    finally:
        sandbox.command_file.unlink()

    assert check.returncode == 0, output + errors
    assert item_states(output)[LINE_ENDS] == "ok"


def test_a_stopped_check_leaves_nothing_in_tmp(sandbox, box_shell):
    sandbox.write_commands(b"uname -a\n")
    check = start_check(sandbox, box_shell, fake_grep=GREP_THAT_WAITS)
    started = sandbox.root.parent / "started"
    deadline = time.monotonic() + PATIENCE
    while not started.exists():
        assert check.poll() is None, check.communicate()
        if time.monotonic() > deadline:
            os.killpg(check.pid, signal.SIGKILL)
            pytest.fail(f"the check did not reach its grep in {PATIENCE} s: "
                        f"{check.communicate(timeout=60)}")
        time.sleep(0.01)
    assert sandbox.leftovers() != []  # the scratch directory, while grep runs

    os.killpg(check.pid, signal.SIGTERM)
    check.communicate(timeout=60)

    assert check.returncode != 0
    assert sandbox.leftovers() == []
