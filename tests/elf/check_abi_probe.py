#!/usr/bin/env python3
"""Runs the ABI probe (box/host-abi-probe.cpp, built as the plug-in is built) and checks that the
table it prints stands in HOST-NEEDS as it is: the sizes and vtable slots the box owner's probe
will be compared with are those the plug-in was built for.

usage: check_abi_probe.py HOST-NEEDS PROBE-COMMAND...
"""

import subprocess
import sys
from pathlib import Path


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    host_needs = Path(sys.argv[1]).read_text()
    printed = subprocess.run(sys.argv[2:], capture_output=True, text=True, check=True,
                             timeout=120).stdout
    print(printed, end="")
    if not printed.strip() or printed not in host_needs:
        print(f"FAIL: the probe's table above is not in {sys.argv[1]}, whose table is:")
        start = host_needs.find(printed.splitlines()[0]) if printed.strip() else -1
        print(host_needs[start:] if start >= 0 else "(none)")
        return 1
    print(f"ok: the probe prints the table of {sys.argv[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
