#!/usr/bin/env python3
"""Writes what a built morvane.so.0 needs from the box's host process, for the release archive:
the C library versions, and the symbols of the C library, the C++ runtime, libsigc++ and the
toolkit it leaves open, demangled, so that a box owner can compare them with the host.

usage: list_host_needs.py [--readelf PROG] [--cxxfilt PROG] FILE OUTPUT
"""

import argparse
import sys
from pathlib import Path

from plugin_elf import (C_LIBRARY, START_FILES, glibc_version_key, needed_versions, supplier,
                        undefined_symbols)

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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file")
    parser.add_argument("output")
    parser.add_argument("--readelf", default="readelf")
    parser.add_argument("--cxxfilt", default="c++filt")
    args = parser.parse_args()

    grouped = {who: [] for who, _ in GROUPS}
    for _, readable, version, binding in undefined_symbols(args.readelf, args.cxxfilt,
                                                           args.file):
        who = supplier(readable, version, binding, allow_sanitizers=False)
        if who == START_FILES:
            continue
        grouped.setdefault(who, []).append(f"{readable}@{version}" if version else readable)

    lines = [INTRODUCTION.format(file=Path(args.file).name)]
    for library, versions in sorted(needed_versions(args.readelf, args.file).items()):
        lines.append(f"C library versions needed of {library}, the newest last:")
        lines += [f"    {version}" for version in sorted(versions, key=version_sort_key)]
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
