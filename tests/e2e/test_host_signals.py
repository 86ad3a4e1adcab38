"""A host that ignores SIGCHLD, or reaps every child from a handler of its own: each command
still reports its true status, and the host finds its setting as it left it."""

import pytest

from conftest import DONE, type_text
from screens import DELETED, NOT_FOUND, OUTPUT_WINDOW, SAVED, boxes, output_lines, windows

# The host's way of starting: its own option, or SIG_IGN inherited from whoever started it.
HOSTS = {
    "ignores, by option": (["--child-signals", "ignore"], []),
    "ignores, inherited": ([], ["/usr/bin/env", "--ignore-signal=CHLD"]),
    "reaps from a handler": (["--child-signals", "reap"], []),
}

# Run the first entry and close its output; save "true"; delete the first entry; save "false",
# which fails its trial run; run the typed "false", which fails and ends the plug-in.
KEYS = ("green red "
        f"down down {type_text(b'true')} down ok ok "
        "up up ok ok "
        f"down {type_text(b'false')} down ok ok "
        "green ok")


@pytest.mark.parametrize("host", HOSTS)
def test_every_command_reports_its_true_status(any_shell_sandbox, host):
    box = any_shell_sandbox
    options, wrapper = HOSTS[host]
    box.options += options
    box.wrapper = wrapper
    box.write_commands(b"echo one\necho two\n")
    run = box.run(KEYS)
    # DONE also says the action for SIGCHLD was as before after the call.
    assert run.status == DONE, run.stderr
    assert [output_lines(screen) for screen in run.screens
            if windows(screen) == [OUTPUT_WINDOW]] == [[b"one\n"]]
    assert boxes(run.screens) == [SAVED, DELETED, NOT_FOUND, NOT_FOUND]
    assert box.read_commands() == b"echo two\ntrue\n"
    assert box.leftovers() == []
