"""A build against a box's SDK takes libsigc++'s headers and library from that SDK, never from
the build machine: configured against a small fake SDK tree, the plug-in's compile lines (from
the exported compile_commands.json) name the SDK's directories only; a wrong toolkit directory
or a missing libsigc++ is named as the fault; and an SDK of C++98 builds the plug-in."""

import json
import shlex
import subprocess
from pathlib import Path

import pytest

SOURCE_DIR = Path(__file__).resolve().parents[2]
# The build machine's libsigc++, which the stand-in's headers go with.
BUILD_MACHINE_SIGC = [flag.removeprefix("-I") for flag in subprocess.run(
    ["pkg-config", "--cflags-only-I", "sigc++-3.0"], capture_output=True, text=True,
    check=True, timeout=60).stdout.split()]
BUILD_MACHINE_SIGC_LIBRARY = subprocess.run(
    ["pkg-config", "--variable=libdir", "sigc++-3.0"], capture_output=True, text=True,
    check=True, timeout=60).stdout.strip() + "/libsigc-3.0.so"
# The sources that include the toolkit headers, and with them libsigc++'s.
TOOLKIT_USERS = {"shell.cpp", "console.cpp", "morvane.cpp"}

SIGC_PACKAGE = """\
prefix=/usr
libdir=${prefix}/lib
includedir=${prefix}/include

Name: libsigc++
Description: signals and slots of the box's SDK
Version: 1.2.7
Libs: -L${libdir} -lsigc-1.2
Cflags: -I${includedir}/sigc++-1.2 -I${libdir}/sigc++-1.2/include
"""


@pytest.fixture
def sdk(tmp_path):
    """A box SDK: toolkit headers, a libsigc++ without a pkg-config file, and a tree of the
    box's files whose pkg-config file lists another libsigc++ (the libraries are only named
    here, never read)."""
    root = tmp_path / "sdk with space"
    (root / "include").mkdir(parents=True)
    for header in (SOURCE_DIR / "host/include").glob("*.h"):
        (root / "include" / header.name).write_text(f"// the box's {header.name}\n")
    (root / "sigc").mkdir()
    (root / "lib").mkdir()
    (root / "lib/libsigc-1.2.so.5").write_bytes(b"")
    package = root / "sysroot/usr/lib/pkgconfig/sigc++-1.2.pc"
    package.parent.mkdir(parents=True)
    package.write_text(SIGC_PACKAGE)
    (root / "sysroot/usr/lib/libsigc-1.2.so.5").write_bytes(b"")
    return root


def configure(build, **cache):
    command = ["cmake", "-S", str(SOURCE_DIR), "-B", str(build),
               f"-DCMAKE_TOOLCHAIN_FILE={SOURCE_DIR}/cmake/powerpc-linux-gnu.cmake",
               "-DMORVANE_BUILD_HOST=OFF"]
    command += [f"-DMORVANE_{name}={value}" for name, value in cache.items()]
    return subprocess.run(command, capture_output=True, text=True, timeout=300)


def include_dirs_of_toolkit_users(build):
    """Each include directory the compile lines of the toolkit's users name, and how often."""
    directories = {}
    for entry in json.loads((build / "compile_commands.json").read_text()):
        if Path(entry["file"]).name not in TOOLKIT_USERS:
            continue
        words = shlex.split(entry["command"])
        for flag, value in zip(words, words[1:] + [""]):
            if flag in ("-I", "-isystem"):
                directories[value] = directories.get(value, 0) + 1
            elif flag.startswith("-I"):
                directories[flag[2:]] = directories.get(flag[2:], 0) + 1
    return directories


# The cache variables, in the SDK tree's terms, and the directories every compile line of a
# toolkit user must name (and no other libsigc++ headers).
BUILDS = {
    "stand-in headers": ({}, lambda sdk: [str(SOURCE_DIR / "host/include"),
                                          *BUILD_MACHINE_SIGC]),
    "box headers, box tree's pkg-config": (
        {"TOOLKIT_INCLUDE_DIR": "include", "CROSS_ROOT": "sysroot"},
        lambda sdk: [str(sdk / "include"), str(sdk / "sysroot/usr/include/sigc++-1.2"),
                     str(sdk / "sysroot/usr/lib/sigc++-1.2/include")]),
    "box headers, libsigc++ given": (
        {"TOOLKIT_INCLUDE_DIR": "include", "SIGC_INCLUDE_DIRS": "sigc",
         "SIGC_LIBRARY": "lib/libsigc-1.2.so.5"},
        lambda sdk: [str(sdk / "include"), str(sdk / "sigc")]),
}
# The library each build's ELF check reads libsigc++'s names off.
LIBRARIES = {
    "box headers, box tree's pkg-config": "sysroot/usr/lib/libsigc-1.2.so.5",
    "box headers, libsigc++ given": "lib/libsigc-1.2.so.5",
}


@pytest.mark.parametrize("build", BUILDS)
def test_the_plugin_takes_libsigc_from_where_its_toolkit_headers_come_from(tmp_path, sdk, build):
    cache, expected = BUILDS[build]
    configured = configure(tmp_path / "build",
                           **{name: sdk / value for name, value in cache.items()})
    assert configured.returncode == 0, configured.stderr

    directories = include_dirs_of_toolkit_users(tmp_path / "build")
    for directory in expected(sdk):
        assert directories.get(directory) == len(TOOLKIT_USERS), directories
    sigc_elsewhere = [directory for directory in directories
                      if "sigc" in directory and directory not in expected(sdk)]
    assert sigc_elsewhere == [], directories
    library = LIBRARIES.get(build)
    if library:
        assert f"libsigc++ library of the box: {sdk / library}" in configured.stdout


# What is wrong with the SDK given, and what the configuration must then name.
MISTAKES = {
    "no such toolkit directory": (
        lambda sdk: {"TOOLKIT_INCLUDE_DIR": sdk / "inclde", "SIGC_INCLUDE_DIRS": sdk / "sigc"},
        ["MORVANE_TOOLKIT_INCLUDE_DIR is", "inclde, which is no directory"]),
    "a toolkit directory without the toolkit headers": (
        lambda sdk: {"TOOLKIT_INCLUDE_DIR": sdk / "sigc", "SIGC_INCLUDE_DIRS": sdk / "sigc"},
        ["MORVANE_TOOLKIT_INCLUDE_DIR is", "lacks the toolkit headers ebutton.h, ecombobox.h"]),
    "box headers without the box's libsigc++": (
        lambda sdk: {"TOOLKIT_INCLUDE_DIR": sdk / "include"},
        ["libsigc++'s headers must be the box's too", "MORVANE_SIGC_INCLUDE_DIRS"]),
    "box headers and libsigc++ headers without its library": (
        lambda sdk: {"TOOLKIT_INCLUDE_DIR": sdk / "include", "SIGC_INCLUDE_DIRS": sdk / "sigc"},
        ["the box's libsigc++ library exports, but none is known", "MORVANE_SIGC_LIBRARY"]),
}


@pytest.mark.parametrize("cache, told", MISTAKES.values(), ids=MISTAKES.keys())
def test_a_wrong_sdk_stops_the_configuration_and_names_the_fault(tmp_path, sdk, cache, told):
    configured = configure(tmp_path / "build", **cache(sdk))

    assert configured.returncode != 0
    message = " ".join(configured.stderr.split())
    for words in told:
        assert words in message, configured.stderr
    assert not (tmp_path / "build/compile_commands.json").exists()


def test_a_box_sdk_of_c_plus_plus_98_builds_the_plugin(tmp_path):
    """Toolkit headers and a libsigc++ of the box's era, which know nothing past C++98: the
    whole build, the plug-in alone, compiles at -std=c++98 and links."""
    headers = tmp_path / "sdk/include"
    headers.mkdir(parents=True)
    for header in (SOURCE_DIR / "host/include").glob("*.h"):
        (headers / header.name).write_bytes(header.read_bytes())
    (headers / "sigc.h").write_bytes((SOURCE_DIR / "tests/cxx98/sigc.h").read_bytes())
    (tmp_path / "sdk/sigc").mkdir()
    build = tmp_path / "build"
    # The build lists the libsigc++ names the plug-in imports against a library: any will do.
    configured = configure(build, TOOLKIT_INCLUDE_DIR=headers,
                           SIGC_INCLUDE_DIRS=tmp_path / "sdk/sigc", PLUGIN_CXX_STANDARD=98,
                           SIGC_LIBRARY=BUILD_MACHINE_SIGC_LIBRARY)
    assert configured.returncode == 0, configured.stderr
    built = subprocess.run(["cmake", "--build", str(build), "-j2"],
                           capture_output=True, text=True, timeout=600)
    assert built.returncode == 0, built.stdout[-4000:] + built.stderr[-4000:]
    assert (build / "morvane.so.0").exists()
    standards = {entry["file"]: "-std=c++98" in shlex.split(entry["command"])
                 for entry in json.loads((build / "compile_commands.json").read_text())
                 if "/plugin/" in entry["file"]}
    assert standards and all(standards.values()), standards
