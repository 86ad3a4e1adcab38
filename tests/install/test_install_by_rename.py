"""cmake --install onto a box's root never writes into an installed plug-in or morvane-check: a
host that has the old plug-in mapped keeps reading the old file, unchanged. (This guards against
writing in place; CMake's own install, which unlinks first, would pass it too. What the rename
adds, a name that never stands for a missing or partial file, holds by construction.)"""

import mmap
import os
import subprocess
from pathlib import Path

import pytest

BUILD_DIR = Path(os.environ.get("MORVANE_BUILD_DIR",
                             Path(__file__).resolve().parents[2] / "build/default")).resolve()
PLUGIN_DIR = os.environ.get("MORVANE_PLUGIN_DIR", "lib/kovrin/plugins")

INSTALLED = {"plug-in": ("morvane.so.0", b"\x7fELF"), "check": ("morvane-check", b"#!/bin/sh\n")}


def install(prefix):
    subprocess.run(["cmake", "--install", str(BUILD_DIR), "--prefix", str(prefix), "--strip"],
                   check=True, capture_output=True, timeout=120)


@pytest.mark.parametrize("name, start", INSTALLED.values(), ids=INSTALLED.keys())
def test_an_installed_file_is_replaced_not_written_into(tmp_path, name, start):
    target = tmp_path / PLUGIN_DIR / name
    target.parent.mkdir(parents=True)
    old_content = b"the old version, mapped by the running host\n" * 100
    target.write_bytes(old_content)

    with open(target, "rb") as old:
        mapped = mmap.mmap(old.fileno(), 0, prot=mmap.PROT_READ)
        install(tmp_path)

        assert os.stat(target).st_ino != os.fstat(old.fileno()).st_ino
        assert mapped[:] == old_content
        assert old.read() == old_content
        mapped.close()

    assert target.read_bytes().startswith(start)
    assert os.access(target, os.X_OK)
    assert sorted(path.name for path in target.parent.iterdir()) == sorted(
        installed for installed, _ in INSTALLED.values())


def test_an_install_onto_an_empty_root_lists_what_it_installed(tmp_path):
    install(tmp_path)

    manifest = (BUILD_DIR / "install_manifest.txt").read_text().splitlines()
    assert sorted(manifest) == sorted(str(tmp_path / PLUGIN_DIR / installed)
                                      for installed, _ in INSTALLED.values())


# The box's root holds links that mean something on the box: the first directory of the plug-in
# directory is a link. Each case gives the link's target, for a root at ROOT below the test's
# directory, and where the files must land below the root. Every target that a PC would follow
# out of the box leads into the test's own "outside" directory, which must stay untouched.
ROOT = Path("box", "root")
FIRST, _, REST = PLUGIN_DIR.partition("/")
LINKS_ON_THE_BOX = {
    "absolute link": (lambda test_dir: str(test_dir / "outside"),
                      lambda test_dir: Path(str(test_dir / "outside").lstrip("/"), REST)),
    "relative link above the root": (lambda test_dir: "../../outside",
                                     lambda test_dir: Path("outside", REST)),
    "link inside the box": (lambda test_dir: "system/" + FIRST,
                            lambda test_dir: Path("system", FIRST, REST)),
}


@pytest.mark.parametrize("target, landing", LINKS_ON_THE_BOX.values(), ids=LINKS_ON_THE_BOX.keys())
def test_an_install_follows_links_as_the_box_would_and_stays_below_its_root(tmp_path, target,
                                                                            landing):
    root = tmp_path / ROOT
    root.mkdir(parents=True)
    (root / FIRST).symlink_to(target(tmp_path))

    install(root)

    installed = root / landing(tmp_path)
    assert sorted(path.name for path in installed.iterdir()) == sorted(
        name for name, _ in INSTALLED.values())
    assert not (tmp_path / "outside").exists()
    assert (root / FIRST).is_symlink()


def test_an_install_refuses_a_loop_of_links_and_says_why(tmp_path):
    root = tmp_path / ROOT
    root.mkdir(parents=True)
    (root / FIRST).symlink_to(FIRST)

    done = subprocess.run(["cmake", "--install", str(BUILD_DIR), "--prefix", str(root)],
                          capture_output=True, text=True, timeout=120)

    assert done.returncode != 0
    assert "more than 40 steps" in done.stderr
    assert sorted(path.name for path in root.iterdir()) == [FIRST]
