"""The power-cut file system in a test: where it is, whether it can be mounted here, the
write-backs each test tries, and a bounded wait for its mount to come or go."""

import os
import random
import time

import pytest

POWERCUT_FS = os.environ.get("MORVANE_POWERCUT_FS")

# The random write-backs of this test run start from this seed, chosen anew for each run; a
# failure names the write-back it came under, random:SEED, and MORVANE_POWERCUT_SEED=SEED runs
# the same ones again.
RUN_SEED = int(os.environ.get("MORVANE_POWERCUT_SEED") or random.SystemRandom().randrange(1 << 32))


def write_backs(cut_after, randoms):
    """What may reach storage unsynced before a cut after cut_after changes: nothing, everything,
    and randoms random choices, each of its own seed."""
    return ["none", "all"] + [f"random:{RUN_SEED + cut_after * randoms + number}"
                              for number in range(randoms)]


def require_power_cut_fs():
    """Skips the test where the file system cannot be mounted; under CI, which runs as root with
    /dev/fuse, it must be, and the test fails instead."""
    if not os.path.exists("/dev/fuse"):
        reason = "/dev/fuse is missing"
    elif os.geteuid() != 0:
        reason = "mounting the power-cut file system needs root"
    elif not POWERCUT_FS:
        reason = "MORVANE_POWERCUT_FS names no power-cut file system"
    else:
        return
    if os.environ.get("CI") == "true":
        pytest.fail(reason)
    pytest.skip(reason)


def wait_until(condition, what, seconds=10):
    deadline = time.monotonic() + seconds
    while not condition():
        assert time.monotonic() < deadline, f"timed out waiting until {what}"
        time.sleep(0.01)
