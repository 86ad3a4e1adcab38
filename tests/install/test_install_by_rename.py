"""cmake --install onto a box's root never writes into an installed plug-in or morvane-check: a
host that has the old plug-in mapped keeps reading the old file, unchanged. (This guards against
writing in place; CMake's own install, which unlinks first, would pass it too. What the rename
adds, a name that never stands for a missing or partial file, holds by construction.)"""

import mmap
import os
import subprocess
from pathlib import Path

import pytest

BUILD_DIR = Path(os.environ.get("MORVANE_BUILD_DIR", "build/default")).resolve()
PLUGIN_DIR = os.environ.get("MORVANE_PLUGIN_DIR", "lib/kovrin/plugins")

INSTALLED = {"plug-in": ("morvane.so.0", b"\x7fELF"), "check": ("morvane-check", b"#!/bin/sh\n")}


def install(prefix):
    subprocess.run(["cmake", "--install", str(BUILD_DIR), "--prefix", str(prefix), "--strip"],
                   check=True, capture_output=True)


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

    manifest = (BUILD_DIR / "install_manifest.txt").read_text().split()
    assert sorted(manifest) == sorted(str(tmp_path / PLUGIN_DIR / installed)
                                      for installed, _ in INSTALLED.values())
