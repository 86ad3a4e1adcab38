"""Runs the built plug-in in the host program, inside a sandbox per test."""

import os
import re
import shlex
import shutil
import subprocess
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

import pytest

# The default build's, where the environment names none (a run by hand).
DEFAULT_BUILD = Path(__file__).resolve().parents[2] / "build/default"
HOST = Path(os.environ.get("MORVANE_HOST", DEFAULT_BUILD / "morvane-host")).resolve()
PLUGIN = Path(os.environ.get("MORVANE_PLUGIN", DEFAULT_BUILD / "morvane.so.0")).resolve()
# A host built for another machine runs under this emulator, e.g. "qemu-ppc -L ROOT".
HOST_EMULATOR = shlex.split(os.environ.get("MORVANE_HOST_EMULATOR", ""))
# With MORVANE_E2E_KEEP_OUTPUTS=DIR, every dump and trace a host run writes is copied to
# DIR/TEST/runN.dump and runN.trace (N counting the test's runs from 1), so that two builds'
# outputs over the whole suite can be compared byte for byte (diff -r).
KEEP_OUTPUTS = os.environ.get("MORVANE_E2E_KEEP_OUTPUTS")

# What a case may need that a host cannot always give (pytest.mark.needs(WHAT)), and why this
# run's host lacks it: such cases are left out, and the summary names them. MORVANE_HOST_WITHOUT
# names, comma-separated, what the host was built without.
BUILT_WITHOUT = {
    "terminal": "the host was built without the terminal screen (ncurses)",
    "pictures": "the host was built without pictures (Cairo)",
}
EMULATOR_LACKS = {
    "user namespaces": "qemu-user cannot make the user namespace in which the host runs as an "
                       "unprivileged user",
    "valgrind": "valgrind cannot run a host that runs under qemu-user",
}


def lacking():
    """{what: why} of what the host of this run cannot give."""
    missing = dict(EMULATOR_LACKS) if HOST_EMULATOR else {}
    for what in filter(None, os.environ.get("MORVANE_HOST_WITHOUT", "").split(",")):
        missing[what] = BUILT_WITHOUT[what]
    return missing


def pytest_addoption(parser):
    parser.addoption("--accept-pictures", action="store_true",
                     help="take each picture that differs from its reference in tests/golden, "
                          "or has none, as the new reference (test_pictures.py)")


def pytest_configure(config):
    config.addinivalue_line("markers", "needs(what): the case needs what some hosts cannot give "
                                       f"({', '.join([*BUILT_WITHOUT, *EMULATOR_LACKS])})")


def pytest_collection_modifyitems(config, items):
    missing = lacking()
    for item in items:
        for mark in item.iter_markers("needs"):
            if mark.args[0] in missing:
                item.add_marker(pytest.mark.skip(reason=f"left out: {missing[mark.args[0]]}"))


def pytest_terminal_summary(terminalreporter):
    """With MORVANE_E2E_LABEL (where the suite runs on more than one host), the output ends with
    the suite's label, under which make test's summary counts this module's cases."""
    label = os.environ.get("MORVANE_E2E_LABEL")
    if label:
        terminalreporter.write_line(f"end-to-end suite: {label}")


COMMAND_FILE = "var/kovrin/config/morvane.cfg"

# An ordinary user to run the host as where permissions must hold. The host's user namespace
# maps only this uid, so every other owner shows as the overflow uid 65534: the user must not
# be 65534 itself, or a file of another owner would look like its own.
UNPRIVILEGED_USER = 1000

# The host program's exit statuses.
DONE, KEYS_USED_UP, KEYS_LEFT_OVER = 0, 3, 5

# Where the staging directory is made: every user reaches it, and neither the host's sandbox
# nor a test's own namespace covers it (they cover /tmp and /var).
STAGING_PARENT = Path("/dev/shm")

# Binds each SOURCE onto its mount point, then runs the command: sh -c BIND_THEN_RUN bind
# SOURCE MOUNT_POINT ... -- COMMAND...
BIND_THEN_RUN = """
while [ "$1" != -- ]; do
    mount --bind "$1" "$2" || exit 125
    shift 2
done
shift
exec "$@"
"""


class Staging:
    """A directory of the test session's own that every user can reach and no namespace of
    the tests covers, wherever the build tree is: under a home of mode 0700, under /tmp or
    /var, in a path with blanks. What an unprivileged user or a test's own namespace must
    reach is bound onto a mount point here, in a mount namespace of the command's own, so
    nothing is copied and the binds end with the command."""

    def __init__(self):
        if not os.access(STAGING_PARENT, os.W_OK | os.X_OK):
            pytest.exit(f"the tests need {STAGING_PARENT}, writable: a place every user can "
                        "reach outside /tmp and /var", returncode=1)
        self.path = Path(tempfile.mkdtemp(prefix="morvane-tests-", dir=STAGING_PARENT))
        self.path.chmod(0o755)

    def mount_point(self, name, source):
        """The mount point called name, made like source (a file or a directory) so that
        source can be bound onto it."""
        point = self.path / name
        if source.is_dir():
            point.mkdir(exist_ok=True)
        else:
            point.touch()
        return point

    def bound(self, binds, command):
        """command, run where each (source, mount point) of binds is bound first."""
        unshare = ["unshare", "--mount"] + ([] if os.geteuid() == 0 else ["--map-root-user"])
        pairs = [str(path) for pair in binds for path in pair]
        return unshare + ["sh", "-c", BIND_THEN_RUN, "bind", *pairs, "--", *command]

    def staged(self, path, scratch):
        """Where a staged run reaches path, a file below scratch (the sandbox's parent)."""
        return self.path / "scratch" / path.relative_to(scratch)

    def remove(self):
        shutil.rmtree(self.path)


@dataclass
class Run:
    status: int
    stdout: bytes
    stderr: bytes
    dump: str
    trace: list

    @property
    def screens(self):
        """Each screen of the dump as a list of its lines, without the header line."""
        parts = re.split(r"^=== screen \d+: .*\n", self.dump, flags=re.MULTILINE)
        return [part.splitlines() for part in parts[1:]]


@dataclass
class Sandbox:
    root: Path
    staging: Staging
    binds: list = field(default_factory=list)
    options: list = field(default_factory=list)  # further host options, e.g. --tmpfs
    env: dict = field(default_factory=dict)
    wrapper: list = field(default_factory=list)  # runs the host, e.g. under valgrind
    kept_in: Path = None  # where the outputs are kept (MORVANE_E2E_KEEP_OUTPUTS), or None
    runs: int = 0  # host command lines made so far

    @property
    def command_file(self):
        return self.root / COMMAND_FILE

    def write_commands(self, content: bytes):
        self.command_file.parent.mkdir(parents=True, exist_ok=True)
        self.command_file.write_bytes(content)

    def read_commands(self):
        return self.command_file.read_bytes()

    def unprivileged_owner(self):
        """The user to run the host as, made owner of the sandbox and the files beside it:
        root ignores permissions, so then an unprivileged one; otherwise None, the user as
        is."""
        if os.geteuid() != 0:
            return None
        for path in [self.root.parent, *self.root.parent.rglob("*")]:
            os.chown(path, UNPRIVILEGED_USER, UNPRIVILEGED_USER, follow_symlinks=False)
        return UNPRIVILEGED_USER

    def leftovers(self):
        """What the plug-in left in the sandbox's /tmp."""
        return sorted(path.name for path in (self.root / "tmp").iterdir())

    def command(self, keys, *, fontsize=None, calls=None, user=None, staged=False):
        """The host's command line and the paths of its dump and trace. With keys None, the
        host reads key lines from its standard input. With a user, or staged, the host's
        directory, the plug-in and the directory of the sandbox are bound into the staging
        directory, in a mount namespace of the run's own, where the user reaches them and where
        the wrapper may cover /tmp or /var (it runs there, as root or as a user namespace's
        root)."""
        self.keep_outputs()
        self.runs += 1
        dump, trace = self.outputs()
        for path in (dump, trace):
            path.unlink(missing_ok=True)
        host, plugin, scratch = HOST, PLUGIN, self.root.parent
        staged = staged or user is not None
        if staged:
            # The host's whole directory: a host of the era's build finds libsigc-1.2.so.5
            # beside it.
            programs, plugin, scratch = (
                self.staging.mount_point(name, path) for name, path in
                (("host-directory", HOST.parent), ("plugin", plugin), ("scratch", scratch)))
            binds = [(HOST.parent, programs), (PLUGIN, plugin), (self.root.parent, scratch)]
            host = programs / HOST.name
        root = scratch / self.root.name
        command = [str(host), "--root", str(root), "--dump", str(scratch / dump.name),
                   "--trace", str(scratch / trace.name)]
        if keys is not None:
            command += ["--keys", keys]
        for source, target in self.binds:
            command += ["--bind", f"{source}:{target}"]
        command += self.options
        if fontsize is not None:
            command += ["--fontsize", str(fontsize)]
        if calls is not None:
            command += ["--calls", str(calls)]
        command = self.wrapper + HOST_EMULATOR + command + [str(plugin)]
        if user is not None:
            command = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups",
                       "--inh-caps=-all"] + command
        if staged:
            command = self.staging.bound(binds, command)
        return command, dump, trace

    def outputs(self):
        """The paths of the dump and the trace a host run writes."""
        return (self.root.parent / (self.root.name + ".dump"),
                self.root.parent / (self.root.name + ".trace"))

    def keep_outputs(self):
        """Copies the last run's dump and trace where they are kept, if they are and it wrote
        them."""
        if self.kept_in is None or self.runs == 0:
            return
        for path in self.outputs():
            if path.exists():
                self.kept_in.mkdir(parents=True, exist_ok=True)
                shutil.copyfile(path, self.kept_in / f"run{self.runs}{path.suffix}")

    def run(self, keys, *, fontsize=None, calls=None, user=None, staged=False, timeout=120):
        return self._run(self.command(keys, fontsize=fontsize, calls=calls, user=user,
                                      staged=staged),
                         stdin=subprocess.DEVNULL, timeout=timeout)

    def run_typed(self, key_lines: bytes, timeout=120):
        """Runs the host with key lines on its standard input instead of a key script."""
        return self._run(self.command(None), input=key_lines, timeout=timeout)

    def _run(self, command_and_files, *, timeout, **feed):
        command, dump, trace = command_and_files
        done = subprocess.run(command, capture_output=True, timeout=timeout,
                              env={**os.environ, **self.env}, **feed)
        return Run(done.returncode, done.stdout, done.stderr,
                   dump.read_text() if dump.exists() else "",
                   trace.read_text().splitlines() if trace.exists() else [])


def type_text(text: bytes) -> str:
    """A key script word that types text (any bytes but NUL) into the focused field."""
    escaped = text.replace(b"\\", b"\\\\").replace(b'"', b'\\"')
    return '"' + os.fsdecode(escaped) + '"'


@pytest.fixture(scope="session")
def staging():
    place = Staging()
    yield place
    place.remove()


@pytest.fixture
def sandbox(request, tmp_path, staging):
    box = Sandbox(tmp_path / "root", staging)
    if KEEP_OUTPUTS:
        box.kept_in = Path(KEEP_OUTPUTS) / re.sub(r"[^\w.\[\]-]+", "_", request.node.nodeid)
    (box.root / "tmp").mkdir(parents=True)
    (box.root / "var/kovrin/config").mkdir(parents=True)
    yield box
    box.keep_outputs()


@pytest.fixture(scope="session")
def busybox_applets(staging):
    """A directory of busybox applet links, to put first on PATH; in the staging directory,
    so that a sandbox's /tmp never covers it."""
    applets = staging.path / "busybox-applets"
    applets.mkdir()
    subprocess.run(["busybox", "--install", "-s", str(applets)], check=True, timeout=60)
    return applets


@pytest.fixture(params=["system shell", "busybox"])
def any_shell_sandbox(request, sandbox, busybox_applets):
    """A sandbox with the machine's /bin/sh and tools, or with busybox standing in for them
    as on the box."""
    if request.param == "busybox":
        busybox = subprocess.run(["sh", "-c", "command -v busybox"], capture_output=True,
                                 text=True, check=True, timeout=60).stdout.strip()
        sandbox.binds.append((busybox, "/bin/sh"))
        sandbox.env["PATH"] = f"{busybox_applets}:{os.environ['PATH']}"
    return sandbox
