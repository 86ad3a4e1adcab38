"""The README and the pages in docs/ hold together: every relative link leads to a file of the
checkout and every #anchor to a heading of its page, as GitHub makes a heading's anchor; every
folder of sources has its row in the README's Layout table, and no row names a folder that is
gone. Each check is also handed a small made-up tree that it must reject."""

import os
import re
import shutil
import subprocess
from pathlib import Path
from urllib.parse import unquote

import pytest

SOURCE_DIR = Path(__file__).resolve().parents[2]
# The folders whose every folder of files the Layout table must name.
SOURCE_ROOTS = ("plugin", "host", "tests", "bench", "scripts")
# Never sources, where the tree is walked rather than asked of git.
NOT_SOURCES = {"build", "__pycache__"}


def pages(root):
    """The README and the pages in docs/."""
    return [root / "README.md", *sorted((root / "docs").glob("*.md"))]


def without_code(text):
    """The text without its fenced blocks and code spans, which hold no links or headings."""
    text = re.sub(r"^```.*?^```[^\n]*$", "", text, flags=re.M | re.S)
    return re.sub(r"`[^`]*`", "", text)


def anchor(heading):
    """The anchor GitHub gives a heading: lower case, punctuation dropped, blanks made '-'."""
    return re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")


def anchors(text):
    """The anchors of a page's headings; a repeated one gets -1, -2, … as on GitHub."""
    seen = {}
    found = set()
    for heading in re.findall(r"^#{1,6} +(.+?) *#* *$", without_code(text), flags=re.M):
        name = anchor(heading)
        count = seen.get(name, 0)
        seen[name] = count + 1
        found.add(name if count == 0 else f"{name}-{count}")
    return found


def link_targets(text):
    """The targets of a page's inline links and pictures."""
    return re.findall(r"\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)", without_code(text))


def broken_links(root):
    """Each relative link of the pages that leads nowhere, as 'PAGE: TARGET (why)'."""
    root = root.resolve()
    broken = []
    for page in pages(root):
        if not page.is_file():
            broken.append(f"{page.relative_to(root)}: missing")
            continue
        for target in link_targets(page.read_text(encoding="utf-8")):
            if re.match(r"[a-zA-Z][a-zA-Z0-9+.-]*:", target):
                continue  # a web address, not ours to follow
            path, _, fragment = unquote(target).partition("#")
            destination = (page.parent / path).resolve() if path else page
            where = f"{page.relative_to(root)}: {target}"
            if not destination.is_relative_to(root):
                broken.append(f"{where} (outside the checkout)")
            elif not destination.exists():
                broken.append(f"{where} (no such file)")
            elif fragment and destination.suffix == ".md" and fragment not in anchors(
                    destination.read_text(encoding="utf-8")):
                broken.append(f"{where} (no such heading)")
    return broken


def layout_rows(root):
    """The folders the first cells of the README's Layout table name ('| folder | …')."""
    text = (root / "README.md").read_text(encoding="utf-8")
    table = re.search(r"^\| *folder *\|.*\n\|[-| ]+\|\n((?:\|.*\n?)*)", text, flags=re.M)
    assert table, "the README has no Layout table (a table whose first column is 'folder')"
    folders = set()
    for row in table.group(1).splitlines():
        first_cell = row.split("|")[1]
        folders.update(name.rstrip("/") for name in re.findall(r"`([^`]+/)`", first_cell))
    return folders


def checkout_files(root):
    """The checkout's files, relative to root: git's list where root is the top of a git work
    tree, else every file found, but for build trees, caches and hidden folders."""
    if shutil.which("git"):
        top = subprocess.run(["git", "-C", str(root), "rev-parse", "--show-toplevel"],
                             capture_output=True, text=True, timeout=60)
        if top.returncode == 0 and Path(top.stdout.strip()).resolve() == root.resolve():
            listed = subprocess.run(["git", "-C", str(root), "ls-files", "-z"],
                                    capture_output=True, check=True, timeout=60)
            return [Path(name) for name in listed.stdout.decode().split("\0") if name]
    files = []
    for directory, subdirectories, names in os.walk(root):
        subdirectories[:] = [name for name in subdirectories
                             if name not in NOT_SOURCES and not name.startswith(".")]
        files += [Path(directory, name).relative_to(root) for name in names]
    return files


def source_folders(root):
    """Every folder under the source roots that holds a file of the checkout itself."""
    return {file.parent.as_posix() for file in checkout_files(root)
            if file.parts[0] in SOURCE_ROOTS and len(file.parts) > 1}


def folders_without_a_row(root):
    return sorted(source_folders(root) - layout_rows(root))


def rows_of_no_folder(root):
    return sorted(folder for folder in layout_rows(root) if not (root / folder).is_dir())


def test_every_relative_link_of_the_readme_and_the_docs_leads_somewhere():
    broken = broken_links(SOURCE_DIR)
    assert not broken, "links that lead nowhere:\n" + "\n".join(broken)


def test_the_layout_table_has_a_row_for_every_folder_of_sources_and_none_for_a_folder_gone():
    missing = folders_without_a_row(SOURCE_DIR)
    assert not missing, f"folders without a row in the README's Layout table: {', '.join(missing)}"
    gone = rows_of_no_folder(SOURCE_DIR)
    assert not gone, f"rows of the README's Layout table for no folder: {', '.join(gone)}"


def make_tree(root, files):
    for name, text in files.items():
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text(text, encoding="utf-8")


# Pages whose every link leads somewhere; each case below adds one page, or puts one in place.
SOUND_PAGES = {
    "README.md": "# Title\n\n## The host's own headers: C++98\n\n"
                 "See [it](#the-hosts-own-headers-c98), [a page](docs/a.md#the-era-libsigc-12)"
                 " and ![a picture](docs/p.png).\n"
                 "```sh\n[not a link](nowhere.md)\n```\nand `[not one](nowhere.md)` either,"
                 " nor [the web](https://example.org/gone).\n",
    "docs/a.md": "# A\n\n## The era: libsigc++ 1.2\n\n## Size\n\n## Size\n\n"
                 "[up](../README.md#title), [twice](#size-1), [a folder](../tests/),"
                 " [a name with a blank](my%20notes.md)\n",
    "docs/p.png": "",
    "docs/my notes.md": "",
    "tests/x": "",
}


@pytest.mark.parametrize("page, text, broken", [
    pytest.param("docs/b.md", "[x](a.md#size)\n", None, id="sound"),
    pytest.param("docs/b.md", "[x](nothing.md)\n", "docs/b.md: nothing.md (no such file)",
                 id="missing file"),
    pytest.param("docs/b.md", "# B\n[x](#no-such-heading)\n",
                 "docs/b.md: #no-such-heading (no such heading)", id="missing heading"),
    pytest.param("README.md", SOUND_PAGES["README.md"] + "[x](docs/a.md#the-era)\n",
                 "README.md: docs/a.md#the-era (no such heading)",
                 id="missing heading of another page"),
    pytest.param("docs/b.md", "![p](q.png)\n", "docs/b.md: q.png (no such file)",
                 id="missing picture"),
    pytest.param("docs/b.md", "[x](../../outside.md)\n",
                 "docs/b.md: ../../outside.md (outside the checkout)", id="outside the checkout"),
])
def test_the_link_check_rejects_a_link_that_leads_nowhere(tmp_path, page, text, broken):
    make_tree(tmp_path, {**SOUND_PAGES, page: text})
    assert broken_links(tmp_path) == ([broken] if broken else [])


def readme_with_rows(*folders):
    rows = "".join(f"| `{folder}/` | what it holds |\n" for folder in folders)
    return f"# Title\n\n## Layout\n\n| folder | what it holds |\n|---|---|\n{rows}\nMore text.\n"


SOURCES = {"plugin/a.cpp": "", "host/toolkit/private/b.h": "", "tests/fuzz/corpus/seed/1": "",
           "bench/c.cpp": "", "scripts/d": "", "docs/e.md": "", "other/f": ""}
ROWS = ("plugin", "host/toolkit/private", "tests/fuzz/corpus/seed", "bench", "scripts")


@pytest.mark.parametrize("extra_files, rows, missing, gone", [
    ({}, ROWS, [], []),
    ({"host/base/g.h": ""}, ROWS, ["host/base"], []),
    ({}, [row for row in ROWS if row != "plugin"], ["plugin"], []),
    ({"build/default/h.o": "", "tests/__pycache__/i.pyc": "", "host/.cache/j": ""}, ROWS, [], []),
    ({}, (*ROWS, "tests/gone"), [], ["tests/gone"]),
], ids=["every folder has its row", "a new folder", "a row left out", "build trees and caches",
        "a row for a folder gone"])
def test_the_layout_check_names_a_folder_without_a_row_and_a_row_without_a_folder(
        tmp_path, extra_files, rows, missing, gone):
    make_tree(tmp_path, {**SOURCES, **extra_files, "README.md": readme_with_rows(*rows)})
    assert folders_without_a_row(tmp_path) == missing
    assert rows_of_no_folder(tmp_path) == gone


@pytest.mark.skipif(not shutil.which("git"), reason="git is not installed")
def test_in_a_git_checkout_only_the_folders_of_tracked_files_need_a_row(tmp_path):
    make_tree(tmp_path, {**SOURCES, "README.md": readme_with_rows(*ROWS),
                         "host/base/g.h": "", "tests/scratch/k": ""})
    subprocess.run(["git", "init", "-q", str(tmp_path)], check=True, timeout=60)
    subprocess.run(["git", "-C", str(tmp_path), "add", "--", *SOURCES, "README.md",
                    "host/base/g.h"], check=True, timeout=60)
    assert folders_without_a_row(tmp_path) == ["host/base"]
