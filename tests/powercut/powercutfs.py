"""The power-cut file system in a test: where it is, whether it can be mounted here, and a
bounded wait for its mount to come or go."""

import os
import time

import pytest

POWERCUT_FS = os.environ.get("MORVANE_POWERCUT_FS")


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
