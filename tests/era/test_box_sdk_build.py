"""Step 5 of the box owner's guide (docs/box-owner.md), as a box owner with the era's SDK runs
it: the command lines the guide prints, against a box-style SDK folder whose toolkit headers
take libsigc++ 1.2 (its sigc.h includes 1.2's headers) and whose libsigc-1.2.so.5 is built for
32-bit PowerPC from 1.2's sources, at C++98, for either C++ string ABI, each in a build
directory of its own. The build, its ctest and its install must pass, in a copy of the source
tree so that no build directory of the checkout is touched. The libsigc++ names the built
plug-in imports go to make test's summary, under the stage's line.

Environment: MORVANE_SIGC12_INCLUDE (the folder above sigc++/), MORVANE_SIGC12_PPC (the ppc32
libsigc-1.2.so.5), MORVANE_ERA_DIR (where the SDK and the copy go)."""

import os
import re
import shlex
import shutil
import subprocess
from pathlib import Path

import pytest

SOURCE_DIR = Path(__file__).resolve().parents[2]
ERA_DIR = Path(os.environ.get("MORVANE_ERA_DIR", SOURCE_DIR / "build/era")).resolve()
SIGC12_INCLUDE = Path(os.environ.get("MORVANE_SIGC12_INCLUDE", "")).resolve()
SIGC12_PPC = Path(os.environ.get("MORVANE_SIGC12_PPC", "")).resolve()

# The guide's placeholders, and what they are for this machine's Debian cross toolchain and the
# SDK folder; the longest first, since one is the start of another.
def placeholders(sdk):
    return [
        ("/opt/box-sdk/include/sigc++-1.2", SIGC12_INCLUDE),
        ("/opt/box-sdk/include", sdk / "include"),
        ("/opt/box-sdk/lib/libsigc-1.2.so.5", sdk / "lib/libsigc-1.2.so.5"),
        ("/opt/box-toolchain/bin/powerpc-linux-", "powerpc-linux-gnu-"),
        ("/opt/box-toolchain/powerpc-linux/sysroot", "/usr/powerpc-linux-gnu"),
        ("GLIBC_2.x", "GLIBC_2.3"),
    ]


def guide_step_5():
    """The shell block of the guide's step 5, and the text around it, up to the next heading."""
    guide = (SOURCE_DIR / "docs/box-owner.md").read_text(encoding="utf-8")
    step = guide[guide.index("\n5. "):]
    step = step[:step.index("\n#")]
    block = re.search(r"```sh\n(.*?)```", step, re.DOTALL)
    assert block, "step 5 of docs/box-owner.md holds no sh block"
    lines = [line.strip() for line in block.group(1).splitlines()]
    return "\n".join(lines), step


def commands_for(abi, sdk):
    """The step's command lines with the SDK's places, for the C++11 string ABI or, as the
    guide says, with box-old-abi in place of box for the older one."""
    commands, text = guide_step_5()
    for placeholder, value in placeholders(sdk):
        assert placeholder in commands, f"the guide's step 5 no longer holds {placeholder}"
        commands = commands.replace(placeholder, shlex.quote(str(value)))
    if abi == "old":
        assert "`box-old-abi` in place of `box`" in " ".join(text.split())
        commands = re.sub(r"(--preset |build/)box\b", r"\1box-old-abi", commands)
    return commands


@pytest.fixture(scope="module")
def sdk():
    """The box-style SDK folder: the toolkit headers with a sigc.h that takes 1.2, and 1.2's
    library for the box."""
    assert (SIGC12_INCLUDE / "sigc++/sigc++.h").is_file(), SIGC12_INCLUDE
    assert SIGC12_PPC.is_file(), SIGC12_PPC
    folder = ERA_DIR / "box-sdk"
    shutil.rmtree(folder, ignore_errors=True)
    (folder / "include").mkdir(parents=True)
    for header in (SOURCE_DIR / "host/include").glob("*.h"):
        shutil.copyfile(header, folder / "include" / header.name)
    (folder / "include/sigc.h").write_text(
        "#pragma once\n// The box's libsigc++: 1.2.\n#include <sigc++/sigc++.h>\n")
    (folder / "lib").mkdir()
    shutil.copyfile(SIGC12_PPC, folder / "lib/libsigc-1.2.so.5")
    return folder


@pytest.fixture(scope="module")
def source_copy():
    """A copy of the source tree without its build directories, whose build/ is the box
    builds' own."""
    copy = ERA_DIR / "box-source"
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(SOURCE_DIR, copy, ignore=shutil.ignore_patterns("build", ".git"))
    return copy


def sigc_group(host_needs):
    """The libsigc++ names in a HOST-NEEDS, as it lists them."""
    group = re.search(r"^\d+ symbols from libsigc\+\+:\n((?:    .*\n)+)", host_needs, re.MULTILINE)
    return [line.strip() for line in group.group(1).splitlines()] if group else []


@pytest.mark.parametrize("abi", ["cxx11", "old"])
def test_guide_step_5_builds_checks_and_installs_against_the_era_sdk(sdk, source_copy, abi,
                                                                     stage_note):
    preset = "box" if abi == "cxx11" else "box-old-abi"
    commands = commands_for(abi, sdk)
    done = subprocess.run(["bash", "-e", "-c", commands], cwd=source_copy, capture_output=True,
                          text=True, timeout=1200)
    assert done.returncode == 0, (commands + "\n" + done.stdout[-6000:] + done.stderr[-3000:])

    build = source_copy / "build" / preset
    assert "100% tests passed" in done.stdout
    cache = (build / "CMakeCache.txt").read_text()
    assert "MORVANE_PLUGIN_CXX_STANDARD:STRING=98" in cache
    assert (source_copy / "build" / f"{preset}-root/lib/kovrin/plugins/morvane.so.0").is_file()
    assert not (source_copy / "build/ppc").exists()

    names = sigc_group((build / "HOST-NEEDS").read_text())
    assert names and all(name.startswith(("SigC::", "typeinfo for SigC::", "vtable for SigC::"))
                         for name in names), names
    stage_note(
        f"box SDK build with libsigc++ 1.2, C++98, {'C++11' if abi == 'cxx11' else 'older'} "
        f"string ABI: installed; the plug-in imports {len(names)} libsigc++ names, all "
        f"exported by libsigc-1.2.so.5: {', '.join(name.split('@')[0] for name in names)}")
