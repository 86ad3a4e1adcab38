#!/usr/bin/env python3
"""Writes what a built morvane.so.0 needs from the box's host process, for the release archive:
the C library versions, and the symbols of the C library, the C++ runtime, libsigc++ and the
toolkit it leaves open, demangled, so that a box owner can compare them with the host.

usage: list_host_needs.py [--readelf PROG] [--cxxfilt PROG] [--cxx-runtime LIB] FILE OUTPUT

With --cxx-runtime, each C++ runtime symbol is marked with the runtime version (GLIBCXX_...,
CXXABI_...) that brought it, read off LIB, and the newest of them is named: the host's
runtime must have that version.
"""

import argparse
import sys
from pathlib import Path

from plugin_elf import (C_LIBRARY, START_FILES, dynamic_symbols, glibc_version_key,
                        needed_versions, supplier, undefined_symbols)

GROUPS = [
    (C_LIBRARY, "from the C library (libc.so.6), with the version each needs"),
    ("C++ runtime", "from the C++ runtime (libstdc++.so.6)"),
    ("libsigc++", "from libsigc++"),
    ("toolkit", "from the host's GUI toolkit"),
    (None, "from no known supplier (the ELF check fails on these)"),
]

INTRODUCTION = """\
What {file} needs from the box: the dynamic loader resolves every symbol below from
the host process that loads the plug-in, or refuses to load it.

To compare on the box (or with a copy of its files on a PC), list what the host binary
and its libraries define, demangled, and look each name up, for example:

    nm -D -C --defined-only /path/to/host /lib/libstdc++.so.6 /lib/libsigc-*.so* > defined.txt
    grep -F -x -e 'std::__throw_bad_alloc()' defined.txt   # or without -x for a part of it

readelf -V /lib/libc.so.6 lists the C library's versions (Name: GLIBC_...).
"""


def version_sort_key(version):
    key = glibc_version_key(version)
    return (key is None, key or (), version)


def runtime_versions(readelf, library):
    """The version of each symbol the C++ runtime library defines."""
    return {name: version for name, version, _, undefined in dynamic_symbols(readelf, library)
            if not undefined and version}


def runtime_version_key(version):
    """GLIBCXX_3.4.29 -> ("GLIBCXX", (3, 4, 29)), so versions sort by number within a kind."""
    kind, _, number = version.partition("_")
    return kind, tuple(int(part) for part in number.split(".") if part.isdigit())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file")
    parser.add_argument("output")
    parser.add_argument("--readelf", default="readelf")
    parser.add_argument("--cxxfilt", default="c++filt")
    parser.add_argument("--cxx-runtime")
    args = parser.parse_args()
    versions = runtime_versions(args.readelf, args.cxx_runtime) if args.cxx_runtime else {}
    runtime_needs = set()

    grouped = {who: [] for who, _ in GROUPS}
    for name, readable, version, binding in undefined_symbols(args.readelf, args.cxxfilt,
                                                           args.file):
        who = supplier(readable, version, binding, allow_sanitizers=False)
        if who == START_FILES:
            continue
        if who == "C++ runtime" and name in versions:
            version = versions[name]
            runtime_needs.add(version)
        grouped.setdefault(who, []).append(f"{readable}@{version}" if version else readable)

    lines = [INTRODUCTION.format(file=Path(args.file).name)]
    for library, versions in sorted(needed_versions(args.readelf, args.file).items()):
        lines.append(f"C library versions needed of {library}, the newest last:")
        lines += [f"    {version}" for version in sorted(versions, key=version_sort_key)]
        lines.append("")
    newest = {}
    for version in runtime_needs:
        kind = runtime_version_key(version)[0]
        if kind not in newest or runtime_version_key(version) > runtime_version_key(newest[kind]):
            newest[kind] = version
    if newest:
        lines.append("C++ runtime versions needed (the host's libstdc++.so.6 must have these):")
        lines += [f"    {newest[kind]}" for kind in sorted(newest)]
        lines.append("")
    for who, title in GROUPS:
        if not grouped[who]:
            continue
        lines.append(f"{len(grouped[who])} symbols {title}:")
        lines += [f"    {name}" for name in sorted(set(grouped[who]))]
        lines.append("")
    Path(args.output).write_text("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
