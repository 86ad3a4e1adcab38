"""The power-cut file system keeps on storage only what a sync put there: a file's data, mode and
owner when the file is synced, a directory's entries when the directory is synced. The power-cut
tests of the plug-in are only as strict as this."""

import os
import signal
import stat
import subprocess

import pytest

from powercutfs import POWERCUT_FS, require_power_cut_fs, wait_until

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

    def run(actions, ending=signal.SIGUSR1):
        storage, mountpoint = tmp_path / "storage", tmp_path / "mounted"
        storage.mkdir()
        mountpoint.mkdir()
        (storage / "old").write_bytes(OLD)
        (storage / "old").chmod(0o644)
        fs = subprocess.Popen([POWERCUT_FS, str(storage), str(mountpoint)])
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
