"""Reads the layout of the toolkit's classes off GCC's class dump (-fdump-lang-class): each
class's size and the order of its vtable, as the compiler laid them out for the plug-in.

The table of the toolkit ABI the plug-in relies on is made here from the dump, in the very form
box/host-abi-probe.cpp prints it from sizeof and pointers to member functions at run time: two
readings of one layout, which must agree.
"""

import re

# Each toolkit class the plug-in allocates or derives from, with the virtual functions whose
# vtable slots it relies on (it calls them, or the vtables it makes itself hold them), as the
# probe lists them.
ABI_CLASSES = [
    ("SigC::ObjectBase", ["reference", "unreference", "set_manage"]),
    ("eWindow", ["keyDown"]),
    ("eLabel", []),
    ("eButton", []),
    ("eComboBox", []),
    ("eTextInputField", []),
    ("eListBox<eListBoxEntryText>", ["keyDown"]),
    ("eListBoxEntryText", ["getText", "getKey"]),
    ("eMessageBox", []),
    ("eString", []),
]
ABI_HEADING = "Toolkit ABI: class, size in bytes, vtable slots (from 0) the plug-in relies on"

BLOCK_HEADING = re.compile(r"^(Class|Vtable for|VTT for) (.+)$")
# A vtable entry that is a function: "(int (*)(...))eWindow::keyDown"; offsets and numbers are not.
FUNCTION_ENTRY = re.compile(r"^\(int \(\*\)\(\.\.\.\)\)([A-Za-z_].*)$")
ADDRESS = re.compile(r" \(0x0x[0-9a-f]+\)")


def blocks(dump):
    """{(kind, class name): [lines]} of a class dump; kind is Class, Vtable for or VTT for.
    Addresses of the compiler's own, which differ from run to run, are left out."""
    found = {}
    for block in dump.split("\n\n"):
        lines = block.strip("\n").splitlines()
        heading = BLOCK_HEADING.match(lines[0]) if lines else None
        if heading:
            found[(heading.group(1), heading.group(2))] = [ADDRESS.sub("", line)
                                                          for line in lines]
    return found


def size(dump_blocks, name):
    """The size of class name in bytes."""
    for line in dump_blocks[("Class", name)]:
        match = re.match(r"^\s+size=(\d+) align=\d+$", line)
        if match:
            return int(match.group(1))
    raise ValueError(f"the class dump gives no size of {name}")


def primary_vtable(dump_blocks, name):
    """The functions of class name's own vtable, in slot order: what follows its typeinfo up to
    the first entry that is no function (the start of a secondary vtable)."""
    entries = [line.split(None, 1)[1] for line in dump_blocks[("Vtable for", name)][2:]]
    start = next(index for index, entry in enumerate(entries) if "(& _ZTI" in entry) + 1
    functions = []
    for entry in entries[start:]:
        function = FUNCTION_ENTRY.match(entry)
        if not function:
            break
        functions.append(function.group(1))
    return functions


def abi_table(dump):
    """The probe's table, read off the class dump of a unit that names every class in it."""
    dump_blocks = blocks(dump)
    lines = [ABI_HEADING]
    for name, functions in ABI_CLASSES:
        slots = []
        if functions:
            vtable = primary_vtable(dump_blocks, name)
            for function in functions:
                slot = next((index for index, entry in enumerate(vtable)
                             if entry.endswith("::" + function)), None)
                slots.append(f"{function} {'?' if slot is None else slot}")
        row = f"    {name:<30} {size(dump_blocks, name):>4}"
        lines.append(row + (f"  {', '.join(slots)}" if slots else ""))
    return "\n".join(lines) + "\n"
