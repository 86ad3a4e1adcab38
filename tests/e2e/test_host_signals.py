"""Hosts take their children's ends in many ways: they ignore SIGCHLD, reap every child from a
handler, set SA_NOCLDWAIT, or block SIGCHLD and take it on a thread of their own. Under each,
every command still reports its true status, over and over, and the host finds its setting as
it left it."""

import pytest

from conftest import DONE, type_text
from screens import DELETED, NOT_FOUND, OUTPUT_WINDOW, SAVED, boxes, output_lines, windows

# The host's way of starting: its own option, or SIG_IGN inherited from whoever started it.
HOSTS = {
    "ignores, by option": (["--child-signals", "ignore"], []),
    "ignores, inherited": ([], ["/usr/bin/env", "--ignore-signal=CHLD"]),
    "reaps from a handler": (["--child-signals", "reap"], []),
    "sets SA_NOCLDWAIT": (["--child-signals", "nocldwait"], []),
    "sets SA_NOCLDWAIT with a handler": (["--child-signals", "nocldwait-handler"], []),
    "reaps from a thread in sigwaitinfo": (["--child-signals", "sigwaitinfo"], []),
    "reaps from a thread reading a signalfd": (["--child-signals", "signalfd"], []),
}

REPETITIONS = 20

# From the command list, its field empty, back to the same: run the first entry and close its
# output; save "true"; delete it again (the list's next entry); save "false", whose trial run
# fails, then erase it from the field and go back up to the list.
CYCLE = ("green red "
         f"down down {type_text(b'true')} down ok ok "
         "up up up right down ok ok "
         f"down {type_text(b'false')} down ok ok {'backspace ' * 5}up up")
# Then a run of the typed "false", which fails and ends the plug-in.
ENDING = f"down down {type_text(b'false')} green ok"


@pytest.mark.parametrize("host", HOSTS)
def test_every_command_reports_its_true_status_every_time(any_shell_sandbox, host):
    box = any_shell_sandbox
    options, wrapper = HOSTS[host]
    box.options += options
    box.wrapper = wrapper
    box.write_commands(b"echo one\n")
    run = box.run(" ".join([CYCLE] * REPETITIONS + [ENDING]), timeout=600)
    # DONE also says the action for SIGCHLD was as before after the call.
    assert run.status == DONE, run.stderr[-2000:]
    assert [output_lines(screen) for screen in run.screens
            if windows(screen) == [OUTPUT_WINDOW]] == [[b"one\n"]] * REPETITIONS
    assert boxes(run.screens) == [SAVED, DELETED, NOT_FOUND] * REPETITIONS + [NOT_FOUND]
    assert box.read_commands() == b"echo one\n"
    assert box.leftovers() == []
