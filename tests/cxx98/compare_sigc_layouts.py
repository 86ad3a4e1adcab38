#!/usr/bin/env python3
"""Compares the layouts the SigC layers give the toolkit's classes on the box: the plug-in's
windows and the toolkit classes below them, compiled for 32-bit PowerPC (GCC's class dump)
against host/include with the libsigc++ 3 layer (C++17), against the C++98 declaration in this
folder, and, with --sigc12, against libsigc++ 1.2's own headers. Each class's size and its
vtables and VTT (which functions, in which slots) must be the same in every build.

usage: compare_sigc_layouts.py --compiler CXX --libsigc3 PKG-CONFIG [--sigc12 DIR]
"""

import argparse
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "elf"))
from class_layout import blocks, size  # noqa: E402

SOURCE_DIR = Path(__file__).resolve().parents[2]
CLASSES = ["SigC::ObjectBase", "SigC::Object", "eWidget", "eWindow", "eButton", "shell",
           "console"]
UNIT = """\
#include "shell.h"
#include "console.h"
shell* a_shell;
console* a_console;
"""


def class_dump(compiler, standard, flags, directory):
    """The class dump of UNIT compiled with flags, as blocks."""
    unit = directory / f"unit{len(list(directory.iterdir()))}.cpp"
    unit.write_text(UNIT)
    dump = unit.with_suffix(".class")
    subprocess.run([compiler, f"-std={standard}", "-fsyntax-only", f"-fdump-lang-class={dump}",
                    f"-I{SOURCE_DIR / 'plugin'}", *flags, str(unit)],
                   check=True, capture_output=True, text=True, timeout=300)
    return blocks(dump.read_text())


def layout(dump_blocks, name):
    """What a class built on name can tell of it: its size, its vtables and its VTT."""
    return (size(dump_blocks, name),
            dump_blocks.get(("Vtable for", name)), dump_blocks.get(("VTT for", name)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--compiler", required=True)
    parser.add_argument("--libsigc3", required=True, metavar="PKG-CONFIG")
    parser.add_argument("--sigc12", metavar="DIR")
    args = parser.parse_args()
    libsigc3 = subprocess.run([args.libsigc3, "--cflags-only-I", "sigc++-3.0"], check=True,
                              capture_output=True, text=True, timeout=60).stdout.split()
    include = f"-I{SOURCE_DIR / 'host/include'}"
    builds = {
        "libsigc++ 3 layer, C++17": ("c++17", [include, *libsigc3]),
        "C++98 declaration": ("c++98", [f"-I{SOURCE_DIR / 'tests/cxx98'}", include]),
    }
    if args.sigc12:
        builds["libsigc++ 1.2's headers, C++98"] = (
            "c++98", ["-DMORVANE_SIGC_1_2", include, f"-I{args.sigc12}"])
    # In the directory ctest starts it in, the build tree: a test leaves the machine's /tmp alone.
    with tempfile.TemporaryDirectory(prefix="sigc-layouts-", dir=Path.cwd()) as scratch:
        dumps = {name: class_dump(args.compiler, standard, flags, Path(scratch))
                 for name, (standard, flags) in builds.items()}
    reference = next(iter(builds)) if not args.sigc12 else list(builds)[-1]
    failed = 0
    for name in CLASSES:
        expected = layout(dumps[reference], name)
        sizes = []
        differs = False
        for build, dump_blocks in dumps.items():
            found = layout(dump_blocks, name)
            sizes.append(f"{found[0]} ({build})")
            if found != expected:
                differs = True
                failed += 1
                print(f"FAIL {name}: its layout with the {build} differs from that with the "
                      f"{reference}:\n  " + "\n  ".join(map(str, found)) + "\nnot\n  " +
                      "\n  ".join(map(str, expected)))
        print(f"{name}: size {', '.join(sizes)}; vtables and VTT "
              f"{'differ' if differs else 'equal'}")
    if not args.sigc12:
        print("libsigc++ 1.2's sources were not given (MORVANE_SIGC12_SOURCE): compared the "
              "two layers with each other only")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
