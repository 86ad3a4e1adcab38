"""The release archive, packed from the build as `cpack` packs it: everything below one top
directory, the plug-in stripped, and the texts a box owner and a redistributor need beside it."""

import os
import subprocess
import tarfile
from pathlib import Path

BUILD_DIR = Path(os.environ.get("MORVANE_BUILD_DIR",
                             Path(__file__).resolve().parents[2] / "build/default")).resolve()
PLUGIN_DIR = os.environ.get("MORVANE_PLUGIN_DIR", "lib/kovrin/plugins")
SOURCE_DIR = Path(__file__).resolve().parents[2]


def test_the_archive_holds_the_plugin_its_check_and_texts_below_one_top_directory(tmp_path):
    subprocess.run(["cpack", "--config", str(BUILD_DIR / "CPackConfig.cmake"), "-B",
                    str(tmp_path)], check=True, capture_output=True, timeout=120)
    [archive] = tmp_path.glob("*.tar.gz")

    with tarfile.open(archive) as packed:
        files = {member.name: packed.extractfile(member).read()
                 for member in packed.getmembers() if member.isfile()}
    top = archive.name.removesuffix(".tar.gz")
    assert sorted(files) == sorted(f"{top}/{name}" for name in (
        "INSTALL", "HOST-NEEDS", "host-abi-probe.cpp", "LICENSE", f"{PLUGIN_DIR}/morvane.so.0",
        f"{PLUGIN_DIR}/morvane-check"))
    assert f"unpacks into one directory, {top}/," in files[f"{top}/INSTALL"].decode()
    assert files[f"{top}/LICENSE"] == (SOURCE_DIR / "LICENSE").read_bytes()
    assert files[f"{top}/HOST-NEEDS"] == (BUILD_DIR / "HOST-NEEDS").read_bytes()
    assert (files[f"{top}/host-abi-probe.cpp"] ==
            (SOURCE_DIR / "box/host-abi-probe.cpp").read_bytes())
    assert files[f"{top}/{PLUGIN_DIR}/morvane-check"] == (BUILD_DIR / "morvane-check").read_bytes()
    stripped = tmp_path / "stripped"
    stripped.write_bytes(files[f"{top}/{PLUGIN_DIR}/morvane.so.0"])
    sections = subprocess.run(["readelf", "--section-headers", "--wide", str(stripped)],
                              check=True, capture_output=True, text=True, timeout=60).stdout
    assert " .dynsym " in sections and " .symtab " not in sections
