#!/usr/bin/env python3
"""Checks the ELF facts a host relies on when it loads morvane.so.0.

usage: check_plugin_elf.py [--class ELF32] [--data big] [--machine PowerPC]
                           [--max-glibc GLIBC_2.4] [--old-cxx-abi]
                           [--cxx-runtime LIB [--max-cxx-runtime GLIBCXX_3.4.5 ...]]
                           [--sigc-library LIB] [--imports LIST] [--allow-sanitizers]
                           [--readelf PROG] FILE

Every symbol the file leaves open must have a supplier: the list of allowed imports
(plugin-imports.txt beside this script) names those of the C library and the toolkit. A C++
runtime symbol is allowed when the runtime LIB of --cxx-runtime exports it (or the list names
it), and with --max-cxx-runtime it must be no newer than the ceiling of its version's kind
(GLIBCXX, CXXABI). A libsigc++ symbol is allowed when the libsigc++ library of --sigc-library
exports it; without that library, when the list names it.

It needs readelf and c++filt from binutils; both read files of any architecture. Where the
file still has its full symbol table (it is not stripped), it also checks that the file carries
no copy of the C++ runtime of its own.
"""

import argparse
import re
import sys
from pathlib import Path

from plugin_elf import (C_LIBRARY, EXPORTS, IMPORTS_LIST, SONAME, Suppliers, dynamic_symbols,
                        demangle, glibc_version_key, header_field, needed_versions,
                        numbered_version_key, own_definitions, run, runtime_versions,
                        undefined_symbols)

# Entry points that only the C++ runtime itself defines. The plug-in must use the host's: a copy
# of its own would bring a second heap and exception machinery beside the host's. The compiler's
# static support code (libgcc's arithmetic and register save helpers) is no part of this, nor
# is placement new or delete (ending in ", void*)"), an inline function that an unoptimised
# build emits itself.
CXX_RUNTIME_OWN = re.compile(
    r"^(?:(?:typeinfo|typeinfo name|vtable) for )?"
    r"(?:__cxa_|__gxx_personality|__dynamic_cast|__cxxabiv1::|std::terminate\(|std::__throw_|"
    r"operator (?:new|delete)(?:\[\])?\((?!.*, void\*\)$))")
# What a name of the C++ runtime's C++11 library ABI carries once demangled: the inline
# namespace std::__cxx11 or the abi tag [abi:cxx11].
CXX11_ABI = re.compile(r"__cxx11|\[abi:cxx11\]")


def glibc_maximum(text):
    """'GLIBC_2.4' or '2.4' as its version key; argparse reports anything else."""
    key = glibc_version_key(text if text.startswith("GLIBC_") else "GLIBC_" + text)
    if key is None:
        raise argparse.ArgumentTypeError(f"not a C library version: {text!r}")
    return key


def cxx_runtime_ceiling(text):
    """'GLIBCXX_3.4.5' as its (kind, numbers); argparse reports anything else."""
    key = numbered_version_key(text)
    if key is None or key[0] not in ("GLIBCXX", "CXXABI"):
        raise argparse.ArgumentTypeError(f"not a C++ runtime version: {text!r}")
    return key


def newer_cxx_runtime_failures(readelf, runtime, undefined, ceilings):
    """One failure per C++ runtime version the file needs beyond the ceiling of its kind, with
    the symbols that need it. The file's references carry no version (it does not link the
    runtime), so each symbol's version is the one the runtime defines it with."""
    versions = runtime_versions(readelf, runtime)
    users = {}
    for name, readable, _, _ in undefined:
        if name in versions:
            users.setdefault(versions[name], []).append(readable)
    failures = []
    for version, names in sorted(users.items()):
        needed_by = f"needs {version} of the C++ runtime (for {', '.join(sorted(names))})"
        key = numbered_version_key(version)
        if key is None:
            failures.append(f"{needed_by}, a version no ceiling can be compared with")
        elif key[0] in ceilings and key[1] > ceilings[key[0]]:
            failures.append(f"{needed_by}, newer than the maximum "
                            f"{key[0]}_{'.'.join(map(str, ceilings[key[0]]))}")
    return failures


def newer_glibc_failures(readelf, path, undefined, maximum):
    """One failure per C library version the file needs beyond the maximum, with the symbols
    that need it."""
    failures = []
    for library, versions in needed_versions(readelf, path).items():
        for version in versions:
            key = glibc_version_key(version)
            if not version.startswith("GLIBC_") or (key is not None and key <= maximum):
                continue
            users = sorted(readable for _, readable, symbol_version, _ in undefined
                           if symbol_version == version)
            failures.append(f"needs {version} of {library} (for {', '.join(users) or '?'}), "
                            f"newer than the maximum GLIBC_{'.'.join(map(str, maximum))}")
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file")
    parser.add_argument("--class", dest="elf_class", help="ELF32 or ELF64")
    parser.add_argument("--data", help="'little' or 'big' (endianness)")
    parser.add_argument("--machine", help="text readelf prints as Machine, e.g. PowerPC")
    parser.add_argument("--max-glibc", type=glibc_maximum, metavar="GLIBC_X.Y",
                        help="the newest C library symbol version the file may need")
    parser.add_argument("--old-cxx-abi", action="store_true",
                        help="built with _GLIBCXX_USE_CXX11_ABI=0: no name of the C++11 "
                             "library ABI (std::__cxx11, [abi:cxx11]) may appear")
    parser.add_argument("--cxx-runtime", metavar="LIB",
                        help="the C++ runtime (libstdc++.so.6): the symbols it exports may be "
                             "imported, and their versions are read off it")
    parser.add_argument("--sigc-library", metavar="LIB",
                        help="the host's libsigc++ library: the libsigc++ symbols it exports "
                             "may be imported, and no other")
    parser.add_argument("--max-cxx-runtime", type=cxx_runtime_ceiling, action="append",
                        default=[], metavar="VERSION",
                        help="the newest C++ runtime version of its kind (GLIBCXX_X.Y.Z, "
                             "CXXABI_X.Y) the file may need; give one per kind")
    parser.add_argument("--imports", default=IMPORTS_LIST, metavar="LIST",
                        help="the list of symbols the file may import")
    parser.add_argument("--allow-sanitizers", action="store_true",
                        help="sanitizer runtime symbols may stay undefined")
    parser.add_argument("--readelf", default="readelf")
    parser.add_argument("--cxxfilt", default="c++filt")
    args = parser.parse_args()
    if args.max_cxx_runtime and not args.cxx_runtime:
        parser.error("--max-cxx-runtime needs --cxx-runtime")
    suppliers = Suppliers(args.readelf, args.imports, args.cxx_runtime, args.sigc_library,
                          args.allow_sanitizers)

    failures = []
    header = run(args.readelf, "--file-header", args.file)
    if header_field(header, "Type").split()[0] != "DYN":
        failures.append(f"not a shared object: {header_field(header, 'Type')}")
    if args.elf_class and header_field(header, "Class") != args.elf_class:
        failures.append(f"class is {header_field(header, 'Class')}, not {args.elf_class}")
    if args.data and f"{args.data} endian" not in header_field(header, "Data"):
        failures.append(f"data is {header_field(header, 'Data')}, not {args.data} endian")
    if args.machine and header_field(header, "Machine") != args.machine:
        failures.append(f"machine is {header_field(header, 'Machine')}, not {args.machine}")

    dynamic = run(args.readelf, "--dynamic", args.file)
    sonames = re.findall(r"\(SONAME\)\s+Library soname: \[(.*)\]", dynamic)
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.*)\]", dynamic)
    if sonames != [SONAME]:
        failures.append(f"SONAME is {sonames}, not [{SONAME!r}]")
    if len(needed) != 1 or not re.fullmatch(r"libc\.so(\.\d+)?", needed[0]):
        failures.append(f"NEEDED is {needed}; only the C library may be needed")

    symbols = list(dynamic_symbols(args.readelf, args.file))
    exported = {name for name, _, binding, undefined in symbols
                if not undefined and binding in ("GLOBAL", "WEAK")}
    if exported != EXPORTS:
        failures.append(f"exports {sorted(exported)}, not only {sorted(EXPORTS)}")

    undefined = undefined_symbols(args.readelf, args.cxxfilt, args.file, symbols)
    for name, readable, _, _ in undefined:
        if suppliers.of(name, readable) is None:
            failures.append(f"imports {readable} ({name}), {suppliers.why_not(readable)}")

    glibc_note = ""
    if args.max_glibc is not None:
        failures += newer_glibc_failures(args.readelf, args.file, undefined, args.max_glibc)
        glibc_note = f" up to GLIBC_{'.'.join(map(str, args.max_glibc))}"

    runtime_note = ""
    if args.max_cxx_runtime:
        ceilings = dict(args.max_cxx_runtime)
        failures += newer_cxx_runtime_failures(args.readelf, args.cxx_runtime, undefined,
                                               ceilings)
        runtime_note = " and C++ runtime versions up to " + ", ".join(
            f"{kind}_{'.'.join(map(str, numbers))}" for kind, numbers in sorted(ceilings.items()))

    defined = own_definitions(args.readelf, args.file)
    if defined is None:
        copy_note = "no symbol table to look for a C++ runtime copy in"
    else:
        copy_note = "no C++ runtime copy"
        for readable in demangle(args.cxxfilt, defined):
            if CXX_RUNTIME_OWN.match(readable):
                failures.append(f"defines the C++ runtime's own {readable}")

    abi_note = ""
    if args.old_cxx_abi:
        names = [name for name, _, _, _ in symbols] + (defined or [])
        for readable in sorted(set(demangle(args.cxxfilt, names))):
            if CXX11_ABI.search(readable):
                failures.append(f"names the C++11 library ABI: {readable}")
        abi_note = ", no name of the C++11 library ABI"

    for failure in failures:
        print(f"FAIL {args.file}: {failure}")
    if failures:
        return 1
    c_library_symbols = sum(1 for name, readable, _, _ in undefined
                            if suppliers.of(name, readable) == C_LIBRARY)
    sigc_note = (f", libsigc++'s as {Path(args.sigc_library).name} exports them"
                 if args.sigc_library else "")
    print(f"ok {args.file}: SONAME {SONAME}, NEEDED {needed}, exports {sorted(exported)}, "
          f"{len(undefined)} undefined symbols all with a supplier{sigc_note}"
          f"{' or the sanitizer runtime' if args.allow_sanitizers else ''} "
          f"({c_library_symbols} of them from the C library{glibc_note}){runtime_note}, "
          f"{copy_note}{abi_note}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
