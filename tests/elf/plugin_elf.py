"""Reads the facts of a built morvane.so.0 that its host relies on: header, dynamic section,
symbols and the C library versions it needs, and who supplies each symbol it leaves open.

It needs readelf and c++filt from binutils; both read files of any architecture.
"""

import re
import subprocess
from pathlib import Path

SONAME = "morvane.so.0"
EXPORTS = {"plugin_exec"}

# Every symbol the plug-in may import, grouped by who supplies it.
IMPORTS_LIST = Path(__file__).with_name("plugin-imports.txt")
C_LIBRARY = "C library"
START_FILES = "C run-time start files"
CXX_RUNTIME = "C++ runtime"
SIGC = "libsigc++"
TOOLKIT = "toolkit"
SUPPLIERS = (C_LIBRARY, START_FILES, CXX_RUNTIME, SIGC, TOOLKIT)
SANITIZER_RUNTIME = "sanitizer runtime"

SANITIZERS = re.compile(r"^__(?:asan|ubsan|sanitizer|lsan)_")
# A name of libsigc++'s own, of either interface (1.2's SigC, 2.0's and 3's sigc), with what the
# compiler makes of a class (its vtable, typeinfo, ...).
SIGC_NAMES = re.compile(r"^(?:(?:typeinfo|typeinfo name|vtable|VTT|construction vtable) for )?"
                        r"(?:SigC|sigc)::")
# The C library's symbol versions: GLIBC_2.0, GLIBC_2.1.3, ...; GLIBC_PRIVATE has no number.
GLIBC_VERSION = re.compile(r"^GLIBC_(\d+(?:\.\d+)*)$")
# A numbered symbol version of any library: GLIBCXX_3.4.29 is of kind GLIBCXX, number 3.4.29.
NUMBERED_VERSION = re.compile(r"^([A-Z]+)_(\d+(?:\.\d+)*)$")


def allowed_imports(path=IMPORTS_LIST):
    """{demangled name: supplier} of the list of allowed imports. Raises ValueError, naming the
    line, for a heading that names no supplier, a symbol before the first heading, or one in
    two groups."""
    allowed = {}
    group = None
    for number, line in enumerate(Path(path).read_text().splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        if line.startswith("[") and line.endswith("]"):
            group = line[1:-1]
            if group not in SUPPLIERS:
                raise ValueError(f"{path}:{number}: {line} is none of the groups "
                                 f"{', '.join(SUPPLIERS)}")
        elif group is None:
            raise ValueError(f"{path}:{number}: {line} comes before the first group heading")
        elif allowed.setdefault(line, group) != group:
            raise ValueError(f"{path}:{number}: {line} is in the groups {allowed[line]} and "
                             f"{group}")
    return allowed


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True,
                          timeout=120).stdout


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
    """The names demangled as `nm -C` prints them (-i: std::string, not the template it
    stands for)."""
    return run(cxxfilt, "-i", *names).splitlines() if names else []


def exported_names(readelf, library):
    """The names of the symbols a shared library defines for others (its dynamic symbols that
    are defined, global or weak), without their versions."""
    return {fields[7].partition("@")[0]
            for fields in symbol_rows(run(readelf, "--dyn-syms", "--wide", library))
            if fields[6] != "UND" and fields[4] in ("GLOBAL", "WEAK", "UNIQUE") and fields[7]}


class Suppliers:
    """Who supplies each symbol the plug-in may import. libsigc++'s names are those its library
    exports, when the build has that library (sigc_library); otherwise the list's [libsigc++]
    group. The C++ runtime's are those the runtime library (cxx_runtime) exports, and the
    list's [C++ runtime] group, for the unwinder and whatever else the runtime does not hold
    itself; its versions are checked apart. Everything else comes from the list of allowed
    imports."""

    def __init__(self, readelf, imports=IMPORTS_LIST, cxx_runtime=None, sigc_library=None,
                 allow_sanitizers=False):
        self.allowed = allowed_imports(imports)
        self.runtime = exported_names(readelf, cxx_runtime) if cxx_runtime else set()
        self.sigc_library = sigc_library
        self.sigc = exported_names(readelf, sigc_library) if sigc_library else None
        self.allow_sanitizers = allow_sanitizers

    def of(self, name, demangled):
        """Who supplies the symbol name (demangled: its readable form), or None."""
        if self.sigc is not None:
            if name in self.sigc:
                return SIGC
            if SIGC_NAMES.match(demangled) or self.allowed.get(demangled) == SIGC:
                return None
        if demangled in self.allowed:
            return self.allowed[demangled]
        if name in self.runtime:
            return CXX_RUNTIME
        if self.allow_sanitizers and SANITIZERS.match(demangled):
            return SANITIZER_RUNTIME
        return None

    def why_not(self, demangled):
        """Why an import that has no supplier is refused."""
        if self.sigc is not None and SIGC_NAMES.match(demangled):
            return f"which {Path(self.sigc_library).name} does not export"
        return "which is not on the list of allowed imports"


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


def numbered_version_key(version):
    """A numbered symbol version as (kind, numbers): GLIBCXX_3.4.29 -> ("GLIBCXX", (3, 4, 29));
    None for one without a number, such as CXXABI_TM_1."""
    match = NUMBERED_VERSION.match(version)
    if not match:
        return None
    return match.group(1), tuple(int(part) for part in match.group(2).split("."))


def runtime_versions(readelf, library):
    """{name: version} of each symbol a library such as the C++ runtime defines. Where a name
    has several versions, the default one (name@@VERSION), which a reference without a version
    binds to."""
    versions = {}
    for fields in symbol_rows(run(readelf, "--dyn-syms", "--wide", library)):
        name, at, version = fields[7].partition("@")
        if fields[6] == "UND" or not at:
            continue
        if version.startswith("@") or name not in versions:
            versions[name] = version.lstrip("@")
    return versions
