"""The power-cut file system keeps on storage what a sync put there (a file's data, mode and owner
when the file is synced, a directory's entries when the directory is synced) and, as its
write-back chooses, what reached storage unsynced: nothing, everything, or a random part. The
power-cut tests of the plug-in are only as strict as this."""

import os
import shutil
import signal
import stat
import subprocess

import pytest

from powercutfs import POWERCUT_FS, RUN_SEED, require_power_cut_fs, wait_until, write_backs

OLD = b"old\n"


def snapshot(top):
    """Every path under top: its mode as ls shows it, and a file's data or a link's target."""
    found = {}
    for directory, names, files in os.walk(top):
        for name in names + files:
            path = os.path.join(directory, name)
            info = os.lstat(path)
            if stat.S_ISREG(info.st_mode):
                with open(path, "rb") as file:
                    content = file.read()
            elif stat.S_ISLNK(info.st_mode):
                content = os.readlink(path)
            else:
                content = None
            found[os.path.relpath(path, top)] = (stat.filemode(info.st_mode), content)
    return found


@pytest.fixture
def mounted(tmp_path):
    """Runs actions on the power-cut file system over a storage holding the file "old", ends it
    with the given signal and gives what storage then holds."""
    require_power_cut_fs()

    umask = os.umask(0o022)  # new files get the modes the cases expect

    def run(actions, ending=signal.SIGUSR1, options=()):
        storage, mountpoint = tmp_path / "storage", tmp_path / "mounted"
        shutil.rmtree(storage, ignore_errors=True)
        storage.mkdir()
        mountpoint.mkdir(exist_ok=True)
        (storage / "old").write_bytes(OLD)
        (storage / "old").chmod(0o644)
        fs = subprocess.Popen([POWERCUT_FS, str(storage), str(mountpoint), *options])
        try:
            wait_until(lambda: os.path.ismount(mountpoint), "the file system is mounted")
            seen = actions(str(mountpoint))
        finally:
            if fs.poll() is None:
                fs.send_signal(ending)
            status = fs.wait(timeout=30)
        wait_until(lambda: not os.path.ismount(mountpoint), "the file system is unmounted")
        assert status == 0, f"the power-cut file system ended with {status}"
        return seen, snapshot(storage)

    run.report_path = tmp_path / "report"
    yield run
    os.umask(umask)


def write(top, name, data, sync):
    fd = os.open(os.path.join(top, name), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    try:
        os.write(fd, data)
        if sync:
            os.fsync(fd)
    finally:
        os.close(fd)


def sync(top, name="."):
    fd = os.open(os.path.join(top, name), os.O_RDONLY)
    try:
        os.fsync(fd)
    finally:
        os.close(fd)


def steps(*actions):
    """One action made of several, each given the mount point."""
    return lambda top: [action(top) for action in actions]


FILE = "-rw-r--r--"
OLD_ONLY = {"old": (FILE, OLD)}

CUT_CASES = {
    "a synced file whose directory was not synced has no name":
        (lambda top: write(top, "new", b"new\n", sync=True), OLD_ONLY),
    "a synced file in a synced directory is kept":
        (steps(lambda top: write(top, "new", b"new\n", sync=True), sync),
         {**OLD_ONLY, "new": (FILE, b"new\n")}),
    "a name synced before its file's data names an empty file":
        (steps(lambda top: write(top, "new", b"new\n", sync=False), sync),
         {**OLD_ONLY, "new": (FILE, b"")}),
    "an unsynced rename is undone":
        (lambda top: os.rename(f"{top}/old", f"{top}/moved"), OLD_ONLY),
    "a synced rename is kept":
        (steps(lambda top: os.rename(f"{top}/old", f"{top}/moved"), sync),
         {"moved": (FILE, OLD)}),
    "a synced copy renamed over the file, then the directory synced, replaces it":
        (steps(lambda top: write(top, "copy", b"new\n", sync=True),
               lambda top: os.rename(f"{top}/copy", f"{top}/old"), sync),
         {"old": (FILE, b"new\n")}),
    "an unsynced unlink is undone": (lambda top: os.unlink(f"{top}/old"), OLD_ONLY),
    "a synced unlink is kept": (steps(lambda top: os.unlink(f"{top}/old"), sync), {}),
    "an unsynced mode change is undone": (lambda top: os.chmod(f"{top}/old", 0o600), OLD_ONLY),
    "a mode change goes with the file's sync":
        (steps(lambda top: os.chmod(f"{top}/old", 0o600), lambda top: sync(top, "old")),
         {"old": ("-rw-------", OLD)}),
    "a mode change does not go with the directory's sync":
        (steps(lambda top: os.chmod(f"{top}/old", 0o600), sync), OLD_ONLY),
    "a new directory needs its parent synced":
        (steps(lambda top: os.mkdir(f"{top}/dir"),
               lambda top: write(top, "dir/new", b"new\n", sync=True),
               lambda top: sync(top, "dir")), OLD_ONLY),
    "a new directory synced, and its parent, keeps its entries":
        (steps(lambda top: os.mkdir(f"{top}/dir", 0o755),
               lambda top: write(top, "dir/new", b"new\n", sync=True),
               lambda top: sync(top, "dir"), sync),
         {**OLD_ONLY, "dir": ("drwxr-xr-x", None), "dir/new": (FILE, b"new\n")}),
    "a synced hard link and symbolic link are kept":
        (steps(lambda top: os.link(f"{top}/old", f"{top}/other"),
               lambda top: os.symlink("old", f"{top}/link"), sync),
         {**OLD_ONLY, "other": (FILE, OLD), "link": ("lrwxrwxrwx", "old")}),
}


@pytest.mark.parametrize("actions, stored", CUT_CASES.values(), ids=CUT_CASES.keys())
def test_a_power_cut_keeps_only_what_was_synced(mounted, actions, stored):
    _, kept = mounted(actions)
    assert kept == stored


def test_readers_see_every_change_and_a_clean_unmount_stores_it(mounted):
    def change_without_syncing(top):
        os.rename(f"{top}/old", f"{top}/moved")
        os.chmod(f"{top}/moved", 0o600)
        write(top, "new", b"new\n", sync=False)
        os.mkdir(f"{top}/dir", 0o755)
        os.symlink("new", f"{top}/dir/link")
        return snapshot(top)

    seen, kept = mounted(change_without_syncing, ending=signal.SIGTERM)
    assert seen == {"moved": ("-rw-------", OLD), "new": (FILE, b"new\n"),
                    "dir": ("drwxr-xr-x", None), "dir/link": ("lrwxrwxrwx", "new")}
    assert kept == seen


def test_with_everything_written_back_a_cut_keeps_what_readers_saw(mounted):
    def change_without_syncing(top):
        os.rename(f"{top}/old", f"{top}/moved")
        os.chmod(f"{top}/moved", 0o600)
        write(top, "new", b"new\n", sync=False)
        return snapshot(top)

    seen, kept = mounted(change_without_syncing, options=["--write-back", "all"])
    assert kept == seen == {"moved": ("-rw-------", OLD), "new": (FILE, b"new\n")}


NEW = b"new content\n"
# No program below takes this many changes; reaching it means a loop.
MOST_CUT_POINTS = 20
# Random write-backs tried at each cut point.
RANDOM_WRITE_BACKS = 10


def rewrite_in_place(top):
    """Rewrites the synced file in place: truncates it, writes it in two pieces, syncs it."""
    fd = os.open(f"{top}/old", os.O_WRONLY | os.O_TRUNC)
    try:
        os.write(fd, NEW[:4])
        os.write(fd, NEW[4:])
        os.fsync(fd)
    finally:
        os.close(fd)


def replace_by_rename(top):
    """Writes a copy and syncs it, renames it over the file and syncs the directory."""
    write(top, "copy", NEW, sync=True)
    os.rename(f"{top}/copy", f"{top}/old")
    sync(top)


def kept_at_every_cut(mounted, program):
    """{write-back: [what storage holds at "old" after a cut at each point]}, the write-back's
    kind without its seed; each cut ends the program, whose later calls then fail."""
    def run_until_cut(top):
        try:
            program(top)
        except OSError:
            pass  # the power is off

    kept = {}
    for cut_after in range(1, MOST_CUT_POINTS):
        cut = False
        for write_back in write_backs(cut_after, RANDOM_WRITE_BACKS):
            report = mounted.report_path
            _, stored = mounted(run_until_cut, options=[
                "--cut-after", str(cut_after), "--write-back", write_back,
                "--report", str(report)])
            cut = "cut after change" in report.read_text()
            kind = write_back.split(":")[0]
            kept.setdefault(kind, []).append((write_back, stored.get("old", (None, None))[1]))
        if not cut:
            return kept
    pytest.fail(f"the program still ran after {MOST_CUT_POINTS} changes")


def test_a_rewrite_in_place_is_caught_once_unsynced_state_may_reach_storage(mounted):
    kept = kept_at_every_cut(mounted, rewrite_in_place)
    torn = {kind: [(write_back, content) for write_back, content in outcomes
                   if content not in (OLD, NEW)] for kind, outcomes in kept.items()}
    # Kept to what was synced, the rewrite looks safe at every cut; it is not.
    assert torn["none"] == [], torn
    assert torn["all"] != [], f"run seed {RUN_SEED}: everything written back caught nothing"
    assert torn["random"] != [], f"run seed {RUN_SEED}: no random write-back caught it"


def test_a_copy_synced_then_renamed_over_the_file_holds_under_every_write_back(mounted):
    kept = kept_at_every_cut(mounted, replace_by_rename)
    for kind, outcomes in kept.items():
        for write_back, content in outcomes:
            assert content in (OLD, NEW), f"run seed {RUN_SEED}, write-back {write_back}: {content!r}"
