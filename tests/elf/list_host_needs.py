#!/usr/bin/env python3
"""Writes what a built morvane.so.0 needs from the box's host process, for the release archive:
the C library versions, the C++ runtime versions, and the symbols of the C library, the C++
runtime, libsigc++ and the toolkit it leaves open, demangled and grouped as on the list of
allowed imports, so that a box owner can compare them with the host.

usage: list_host_needs.py [--readelf PROG] [--cxxfilt PROG] [--imports LIST]
                          [--allow-sanitizers] --cxx-runtime LIB [--sigc-library LIB]
                          [--class-dump DUMP [--built-against TEXT]]
                          [--runtime-needs OUTPUT2] FILE OUTPUT

Each C++ runtime symbol is marked with the runtime version (GLIBCXX_..., CXXABI_...) that
brought it, read off LIB, and the newest of each kind is named: the host's runtime must have
those versions. --runtime-needs also writes those newest versions alone, one a line, for
morvane-check to look for on the box. With --sigc-library, libsigc++'s symbols are those that
library exports (see check_plugin_elf.py). With --class-dump, GCC's class dump of
box/host-abi-probe.cpp compiled as the plug-in is, the toolkit ABI the file was built for: the
table that probe prints, so that a box owner can compare it with the box's SDK.
"""

import argparse
import sys
from pathlib import Path

from class_layout import abi_table
from plugin_elf import (C_LIBRARY, CXX_RUNTIME, IMPORTS_LIST, SANITIZER_RUNTIME, SIGC,
                        START_FILES, TOOLKIT, Suppliers, glibc_version_key, needed_versions,
                        numbered_version_key, runtime_versions, undefined_symbols)

GROUPS = [
    (C_LIBRARY, "from the C library (libc.so.6), with the version each needs"),
    (CXX_RUNTIME, "from the C++ runtime (libstdc++.so.6, and libgcc_s.so.1 for _Unwind_*)"),
    (SIGC, "from libsigc++"),
    (TOOLKIT, "from the host's GUI toolkit"),
    (None, "not on the list of allowed imports (the ELF check fails on these)"),
]
# Weak references of the start files and the sanitizer's own runtime are no host's business.
LEFT_OUT = {START_FILES, SANITIZER_RUNTIME}

INTRODUCTION = """\
What {file} needs from the box: the dynamic loader resolves every symbol below from
the host process that loads the plug-in, or refuses to load it.

To compare on the box (or with a copy of its files on a PC), list what the host binary
and its libraries define, demangled, and look each name up, for example:

    nm -D -C --defined-only /path/to/host /lib/libstdc++.so.6 /lib/libsigc-*.so* > defined.txt
    grep -F -x -e 'std::__throw_bad_alloc()' defined.txt   # or without -x for a part of it

readelf -V /lib/libc.so.6 lists the C library's versions (Name: GLIBC_...), and
readelf -V /lib/libstdc++.so.6 the C++ runtime's (GLIBCXX_..., CXXABI_...); morvane-check
looks for both on the box.
"""

ABI_INTRODUCTION = """\
{file} was compiled against {built_against}, whose classes have the sizes and vtable slots
below, on its machine. It fits a host built with headers of the same layout only: a host whose
classes differ, such as one built with libsigc++ 1.2 and its maker's toolkit headers when this
says otherwise, runs it into memory that is not what either expects, and needs the plug-in
built with its own SDK (INSTALL, step 6). host-abi-probe.cpp, beside this file, prints the same
table when compiled with the box's SDK (its toolkit and libsigc++ headers) and run on the box.
"""


def version_sort_key(version):
    key = glibc_version_key(version)
    return (key is None, key or (), version)


def newest_of_each_kind(versions):
    """The newest of the numbered versions of each kind: {GLIBCXX_3.4, GLIBCXX_3.4.21,
    CXXABI_1.3} -> [CXXABI_1.3, GLIBCXX_3.4.21]; a version without a number stands alone."""
    newest = {}
    for version in versions:
        key = numbered_version_key(version) or (version, ())
        if key[0] not in newest or key[1] > newest[key[0]][0]:
            newest[key[0]] = (key[1], version)
    return [version for _, (_, version) in sorted(newest.items())]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file")
    parser.add_argument("output")
    parser.add_argument("--readelf", default="readelf")
    parser.add_argument("--cxxfilt", default="c++filt")
    parser.add_argument("--imports", default=IMPORTS_LIST)
    parser.add_argument("--allow-sanitizers", action="store_true")
    parser.add_argument("--cxx-runtime", required=True)
    parser.add_argument("--sigc-library")
    parser.add_argument("--class-dump")
    parser.add_argument("--built-against", default="toolkit and libsigc++ headers",
                        help="what the file was compiled against, in words")
    parser.add_argument("--runtime-needs")
    args = parser.parse_args()
    suppliers = Suppliers(args.readelf, args.imports, args.cxx_runtime, args.sigc_library,
                          args.allow_sanitizers)
    versions = runtime_versions(args.readelf, args.cxx_runtime)
    runtime_needs = set()

    grouped = {who: [] for who, _ in GROUPS}
    for name, readable, version, _ in undefined_symbols(args.readelf, args.cxxfilt, args.file):
        who = suppliers.of(name, readable)
        if who in LEFT_OUT:
            continue
        if who == CXX_RUNTIME and name in versions:
            version = versions[name]
            runtime_needs.add(version)
        grouped[who].append(f"{readable}@{version}" if version else readable)
    newest = newest_of_each_kind(runtime_needs)

    lines = [INTRODUCTION.format(file=Path(args.file).name)]
    for library, needed in sorted(needed_versions(args.readelf, args.file).items()):
        lines.append(f"C library versions needed of {library}, the newest last:")
        lines += [f"    {version}" for version in sorted(needed, key=version_sort_key)]
        lines.append("")
    if newest:
        lines.append("C++ runtime versions needed, the newest of each kind (the host's "
                     "libstdc++.so.6 must have these):")
        lines += [f"    {version}" for version in newest]
        lines.append("")
    for who, title in GROUPS:
        names = sorted(set(grouped[who]))
        if names:
            lines.append(f"{len(names)} symbols {title}:")
            lines += [f"    {name}" for name in names]
            lines.append("")
    if args.class_dump:
        lines.append(ABI_INTRODUCTION.format(file=Path(args.file).name,
                                             built_against=args.built_against))
        lines.append(abi_table(Path(args.class_dump).read_text()))
    Path(args.output).write_text("\n".join(lines))
    if args.runtime_needs:
        Path(args.runtime_needs).write_text("".join(f"{version}\n" for version in newest))
    return 0


if __name__ == "__main__":
    sys.exit(main())
