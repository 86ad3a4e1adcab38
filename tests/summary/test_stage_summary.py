"""scripts/test-summary, make test's last lines, read from JUnit files as ctest writes them: the
counts of pytest and GoogleTest cases and of other tests, each failed case, each reason for a
skip, and the stage's notes."""

import importlib.util
from importlib.machinery import SourceFileLoader
from pathlib import Path
from xml.sax.saxutils import escape

import pytest

SCRIPT = Path(__file__).resolve().parents[2] / "scripts/test-summary"
SPEC = importlib.util.spec_from_loader("test_summary",
                                       SourceFileLoader("test_summary", str(SCRIPT)))
summary = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(summary)

GTEST_PASSED = """[==========] 1 test from 1 test suite ran. (0 ms total)
[  PASSED  ] 1 test.
"""
GTEST_SKIPPED = """tests/unit/commandrunner_test.cpp:319: Skipped
the emulator does not reap
[==========] 1 test from 1 test suite ran. (0 ms total)
[  PASSED  ] 0 tests.
[  SKIPPED ] 1 test, listed below:
[  SKIPPED ] RunCommand.Reaps
"""
GTEST_MANY = """tests/unit/windows_test.cpp:40: Skipped
needs root
[==========] 4 tests from 1 test suite ran. (3 ms total)
[  PASSED  ] 2 tests.
[  SKIPPED ] 1 test, listed below:
[  SKIPPED ] Windows.NeedsRoot
[  FAILED  ] 1 test, listed below:
[  FAILED  ] Windows.Opens
"""
PYTEST = """..sF.
end-to-end suite: on the ppc32 host
=========================== short test summary info ============================
SKIPPED [2] ../../../tests/e2e/test_run.py:10: left out: no terminal
SKIPPED [1] ../../../tests/e2e/test_run.py: left out: no pictures
FAILED ../../../tests/e2e/test_run.py::test_a_run[system shell] - AssertionError: 1 != 0
1 failed, 4 passed, 3 skipped in 1.20s
"""
PYTEST_WITH_NOTE = """..
stage note: the plug-in imports 14 names
2 passed in 0.50s
"""

# name: (tests as (name, status, output), the stage's lines)
STAGES = {
    "GoogleTest cases": (
        [("A.Passes", "run", GTEST_PASSED), ("RunCommand.Reaps", "notrun", GTEST_SKIPPED),
         ("window_tests", "fail", GTEST_MANY), ("plugin_elf_contract", "run", "ok\n")],
        ["make test, stage s:           FAILED   (4 passed, 1 failed, 2 skipped)",
         "    failed: window_tests: Windows.Opens",
         "    skipped 1: needs root",
         "    skipped 1: the emulator does not reap"]),
    "pytest cases of a labelled suite": (
        [("e2e.run", "fail", PYTEST), ("era_box_sdk_builds", "run", PYTEST_WITH_NOTE)],
        ["make test, stage s:           FAILED   (6 passed, 1 failed, 3 skipped)",
         "    failed: e2e.run: tests/e2e/test_run.py::test_a_run[system shell]",
         "    skipped 1: left out: no pictures",
         "    skipped 2: left out: no terminal",
         "    on the ppc32 host: 5 cases run (1 failed), 3 left out",
         "    the plug-in imports 14 names"]),
    "a test that failed outside its cases": (
        [("e2e.memory", "fail", "..\n")],
        ["make test, stage s:           FAILED   (0 passed, 1 failed, 0 skipped)",
         "    failed: e2e.memory: the test itself, outside its cases"]),
    "a skip whose reason the output does not give": (
        [("e2e.run", "run", "s.\n1 passed, 1 skipped in 0.10s\n")],
        ["make test, stage s:           passed   (1 passed, 0 failed, 1 skipped)",
         "    skipped 1: no reason given"]),
    "a stage that skipped itself": (
        [("era_skipped", "notrun", "skipped: no libsigc++ 1.2 sources\n")],
        ["make test, stage s:           skipped  no libsigc++ 1.2 sources"]),
    "a test that ctest did not start": (
        [("A.Passes", "run", GTEST_PASSED),
         ("era_ppc_e2e.run", "notrun", "", "Fixture dependency failed")],
        ["make test, stage s:           FAILED   (1 passed, 1 failed, 0 skipped)",
         "    failed: era_ppc_e2e.run: not run: Fixture dependency failed"]),
    "no tests": ([], ["make test, stage s:           FAILED   no tests ran"]),
}


def junit(tests):
    """tests as (name, status, output), or with why ctest did not run it; a test that is not
    run otherwise skipped itself, as ctest's JUnit file says."""
    cases = ""
    for name, status, output, *why in tests:
        why = why[0] if why else "SKIP_REGULAR_EXPRESSION_MATCHED"
        skipped = f'<skipped message="{escape(why)}"/>' if status == "notrun" else ""
        cases += (f'<testcase name="{name}" status="{status}">{skipped}'
                  f"<system-out>{escape(output)}</system-out></testcase>")
    return f'<?xml version="1.0"?><testsuite tests="{len(tests)}">{cases}</testsuite>'


@pytest.mark.parametrize("tests, lines", STAGES.values(), ids=STAGES.keys())
def test_a_stage_s_line_counts_its_cases_and_names_failures_skips_and_notes(
        tmp_path, monkeypatch, tests, lines):
    (tmp_path / "s").mkdir()
    (tmp_path / "s/test-results.xml").write_text(junit(tests))
    monkeypatch.setattr(summary, "BUILD", tmp_path)
    assert summary.summary("s") == (lines, "FAILED" not in lines[0])


def test_a_stage_without_test_results_failed_before_its_tests(tmp_path, monkeypatch):
    monkeypatch.setattr(summary, "BUILD", tmp_path)
    assert summary.summary("s") == (
        ["make test, stage s:           FAILED   in its configure or build, before any test"],
        False)


@pytest.mark.parametrize("content", ["", '<?xml version="1.0"?><testsuite><testcase name="a"'],
                         ids=["empty", "cut short"])
def test_a_stage_whose_test_results_cannot_be_read_failed(tmp_path, monkeypatch, content):
    (tmp_path / "s").mkdir()
    (tmp_path / "s/test-results.xml").write_text(content)
    monkeypatch.setattr(summary, "BUILD", tmp_path)
    lines, passed = summary.summary("s")
    assert not passed
    assert lines[0].startswith("make test, stage s:           FAILED   its test results cannot "
                               "be read: ")
