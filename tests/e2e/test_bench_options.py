"""morvane-bench's command line: help and usage mistakes are answered before any sandbox."""

import os
import subprocess
from pathlib import Path

import pytest

BENCH = Path(os.environ.get("MORVANE_BENCH", "build/default/morvane-bench")).resolve()
USAGE = b"usage: morvane-bench "


@pytest.mark.parametrize("arguments, status, usage_on", [
    (["--help"], 0, "stdout"),
    (["-h"], 0, "stdout"),
    ([], 2, "stderr"),
    (["--frobnicate", "sandbox"], 2, "stderr"),
    (["sandbox", "plugin", "extra"], 2, "stderr"),
], ids=["--help", "-h", "no sandbox", "unknown option", "too many arguments"])
def test_help_and_usage_mistakes_create_nothing(tmp_path, arguments, status, usage_on):
    done = subprocess.run([str(BENCH)] + arguments, cwd=tmp_path, capture_output=True,
                          stdin=subprocess.DEVNULL, timeout=60)
    assert done.returncode == status, done.stderr
    other = "stderr" if usage_on == "stdout" else "stdout"
    assert USAGE in getattr(done, usage_on)
    assert getattr(done, other) == b""
    assert list(tmp_path.iterdir()) == []  # no sandbox directory, not even one named "--help"
