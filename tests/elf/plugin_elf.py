"""Reads the facts of a built morvane.so.0 that its host relies on: header, dynamic section,
symbols and the C library versions it needs, and who supplies each symbol it leaves open.

It needs readelf and c++filt from binutils; both read files of any architecture.
"""

import re
import subprocess

SONAME = "morvane.so.0"
EXPORTS = {"plugin_exec"}

# Who supplies each undefined symbol, by its demangled name.
SUPPLIERS = [
    ("toolkit", re.compile(
        r"^(?:(?:typeinfo|typeinfo name|vtable|VTT|construction vtable) for )?"
        r"(?:ePoint|eSize|eString|eRCKey|e[A-Z]\w*)(?:\b|::)")),
    ("libsigc++", re.compile(
        r"^(?:(?:typeinfo|typeinfo name|vtable|VTT) for )?(?:sigc|SigC)::")),
    ("C++ runtime", re.compile(
        r"^(?:(?:typeinfo|typeinfo name|vtable|VTT) for )?"
        r"(?:std::|__gnu_cxx::|__cxxabiv1::|__cxa_|__gxx_personality|__dynamic_cast|"
        r"operator new|operator delete|_Unwind_)")),
]
C_LIBRARY = "C library"
START_FILES = "C run-time start files"
SANITIZER_RUNTIME = "sanitizer runtime"

SANITIZERS = re.compile(r"^__(?:asan|ubsan|sanitizer|lsan)_")
# Weak references that the C run-time start files leave open; they may stay unresolved.
START_FILE_WEAK = {"__gmon_start__", "_ITM_registerTMCloneTable", "_ITM_deregisterTMCloneTable",
                   "__cxa_finalize", "_Jv_RegisterClasses"}
# The C library's symbol versions: GLIBC_2.0, GLIBC_2.1.3, ...; GLIBC_PRIVATE has no number.
GLIBC_VERSION = re.compile(r"^GLIBC_(\d+(?:\.\d+)*)$")


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def header_field(header, name):
    match = re.search(rf"^\s*{name}:\s*(.+)$", header, re.MULTILINE)
    return match.group(1).strip() if match else ""


def symbol_rows(listing):
    """Yields the fields of each symbol line of a readelf symbol listing."""
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) >= 8 and fields[0].rstrip(":").isdigit():
            yield fields


def dynamic_symbols(readelf, path):
    """Yields (name, version, binding, is_undefined) for each dynamic symbol."""
    for fields in symbol_rows(run(readelf, "--dyn-syms", "--wide", path)):
        name_field = fields[7]
        if not name_field:
            continue
        name, _, version = name_field.partition("@")
        yield name, version.lstrip("@"), fields[4], fields[6] == "UND"


def own_definitions(readelf, path):
    """The names of the functions and objects the full symbol table (.symtab) defines, or None
    when the file has no such table."""
    _, found, table = run(readelf, "--syms", "--wide", path).partition("Symbol table '.symtab'")
    if not found:
        return None
    return [fields[7].partition("@")[0] for fields in symbol_rows(table)
            if fields[6] != "UND" and fields[3] in ("FUNC", "OBJECT")]


def needed_versions(readelf, path):
    """The symbol versions the dynamic loader demands of each needed library, as
    {library: [version, ...]}, read from the version needs (.gnu.version_r)."""
    needs = {}
    library = None
    for line in run(readelf, "--version-info", "--wide", path).splitlines():
        file_match = re.search(r"\bFile: (\S+)", line)
        if file_match:
            library = file_match.group(1)
            needs.setdefault(library, [])
            continue
        name_match = re.search(r"\bName: (\S+)\s+Flags:", line)
        if name_match and library is not None:
            needs[library].append(name_match.group(1))
    return needs


def glibc_version_key(version):
    """A C library symbol version as a tuple that orders by age (GLIBC_2.1.3 -> (2, 1, 3)),
    or None for a version without a number, such as GLIBC_PRIVATE."""
    match = GLIBC_VERSION.match(version)
    return tuple(int(part) for part in match.group(1).split(".")) if match else None


def demangle(cxxfilt, names):
    return run(cxxfilt, *names).splitlines() if names else []


def supplier(demangled, version, binding, allow_sanitizers):
    if version.startswith("GLIBC_"):
        return C_LIBRARY
    if binding == "WEAK" and demangled in START_FILE_WEAK:
        return START_FILES
    if allow_sanitizers and SANITIZERS.match(demangled):
        return SANITIZER_RUNTIME
    for who, pattern in SUPPLIERS:
        if pattern.match(demangled):
            return who
    return None


def undefined_symbols(readelf, cxxfilt, path, symbols=None):
    """(name, demangled, version, binding) of each symbol the file leaves for its host; symbols
    are the file's dynamic symbols when they were read already."""
    if symbols is None:
        symbols = dynamic_symbols(readelf, path)
    undefined = [(name, version, binding)
                 for name, version, binding, is_undefined in symbols if is_undefined]
    readable = demangle(cxxfilt, [name for name, _, _ in undefined])
    return [(name, demangled, version, binding)
            for (name, version, binding), demangled in zip(undefined, readable)]
