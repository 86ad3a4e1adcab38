"""morvane-bench's command line: help and usage mistakes are answered before any sandbox."""

import os
import re
import struct
import subprocess
from pathlib import Path

import pytest

from conftest import DEFAULT_BUILD

BENCH = Path(os.environ.get("MORVANE_BENCH", DEFAULT_BUILD / "morvane-bench")).resolve()
USAGE = b"usage: morvane-bench "


def bench(arguments, directory):
    return subprocess.run([str(BENCH)] + arguments, cwd=directory, capture_output=True,
                          stdin=subprocess.DEVNULL, timeout=60)


def elf_header(*, elf_class=1, byte_order=">", machine=20, kind=3, symbol_table=False):
    """The header of an ELF file, by default that of a 32-bit big-endian PowerPC (20) shared
    object (3) without sections; with symbol_table, one section follows it, a symbol table."""
    data = 2 if byte_order == ">" else 1
    ident = b"\x7fELF" + bytes([elf_class, data, 1]) + bytes(9)
    sections = 1 if symbol_table else 0
    header = ident + struct.pack(f"{byte_order}HHIIIIIHHHHHH", kind, machine, 1, 0, 0,
                                 52 if symbol_table else 0, 0, 52, 0, 0, 40, sections, 0)
    symbol_table_section = struct.pack(f"{byte_order}10I", 0, 2, 0, 0, 0, 0, 0, 0, 4, 16)
    return header + (symbol_table_section if symbol_table else b"")


@pytest.mark.parametrize("arguments, status, usage_on", [
    (["--help"], 0, "stdout"),
    (["-h"], 0, "stdout"),
    ([], 2, "stderr"),
    (["--frobnicate", "sandbox"], 2, "stderr"),
    (["sandbox", "plugin", "extra"], 2, "stderr"),
    (["--benchmark_filtr=output", "sandbox"], 2, "stderr"),
    (["--benchmark_repetitions=many", "sandbox"], 2, "stderr"),
], ids=["--help", "-h", "no sandbox", "unknown option", "too many arguments",
        "unknown benchmark option", "benchmark option with a bad value"])
def test_help_and_usage_mistakes_create_nothing(tmp_path, arguments, status, usage_on):
    done = bench(arguments, tmp_path)
    assert done.returncode == status, done.stderr
    other = "stderr" if usage_on == "stdout" else "stdout"
    assert USAGE in getattr(done, usage_on)
    assert getattr(done, other) == b""
    assert list(tmp_path.iterdir()) == []  # no sandbox directory, not even one named "--help"


NOT_A_STRIPPED_PPC_SHARED_OBJECT = {
    "a text file": (b"root:x:0:0:root:/root:/bin/sh\n", b"not an ELF file"),
    "64-bit": (elf_header(elf_class=2), b"not a 32-bit ELF file"),
    "little-endian": (elf_header(byte_order="<"), b"not a big-endian ELF file"),
    "not for PowerPC": (elf_header(machine=3), b"not for PowerPC"),
    "an executable": (elf_header(kind=2), b"not a shared object"),
    "not stripped": (elf_header(symbol_table=True), b"not stripped"),
}


@pytest.mark.parametrize("content, told", NOT_A_STRIPPED_PPC_SHARED_OBJECT.values(),
                         ids=NOT_A_STRIPPED_PPC_SHARED_OBJECT.keys())
def test_a_size_operand_that_is_no_stripped_ppc_shared_object_is_a_usage_mistake(
        tmp_path, content, told):
    operand = tmp_path / "morvane.so.0"
    operand.write_bytes(content)
    done = bench(["sandbox", str(operand)], tmp_path)
    assert done.returncode == 2, done.stderr
    assert b"morvane-bench: " + bytes(operand) + b": " + told in done.stderr
    assert USAGE in done.stderr
    assert [path.name for path in tmp_path.iterdir()] == ["morvane.so.0"]


def test_a_stripped_ppc_shared_object_is_sized(tmp_path):
    operand = tmp_path / "morvane.so.0"
    operand.write_bytes(elf_header())
    done = bench(["--benchmark_filter=no-such-benchmark", "sandbox", str(operand)], tmp_path)
    assert done.returncode == 0, done.stderr
    assert re.search(rb"^ppc32 morvane\.so\.0, stripped +52 bytes$", done.stdout, re.MULTILINE), \
        done.stdout


def test_check_fails_a_run_that_left_a_goal_unmeasured(tmp_path):
    """--check gives a script a status to act on: a run whose filter left the costs unmeasured
    cannot say that their goals were met. Without it, the same run ends well."""
    arguments = ["--benchmark_filter=no-such-benchmark", "sandbox"]
    checked = bench(["--check"] + arguments, tmp_path)
    assert checked.returncode == 3, checked.stderr
    assert b"morvane-bench: --check: a goal was missed, or not measured\n" in checked.stderr
    assert bench(arguments, tmp_path).returncode == 0
