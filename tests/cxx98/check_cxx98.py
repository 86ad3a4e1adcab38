#!/usr/bin/env python3
"""Checks that sources compile as C++98: each header included on its own from a translation
unit of one line, each .cpp file as it is, with -std=c++98 -pedantic-errors -fsyntax-only.
Names every file that does not, with the compiler's first complaints."""

import argparse
import subprocess
import sys
from pathlib import Path


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--compiler", required=True, help="g++ or clang++, or a path to one")
    parser.add_argument("--include", action="append", default=[], metavar="DIR",
                        help="an include directory, searched in the order given")
    parser.add_argument("--define", action="append", default=[], metavar="NAME[=VALUE]")
    parser.add_argument("sources", nargs="+", type=Path, help="headers (.h) and sources (.cpp)")
    args = parser.parse_args()

    command = [args.compiler, "-std=c++98", "-pedantic-errors", "-fsyntax-only"]
    command += [f"-I{directory}" for directory in args.include]
    command += [f"-D{definition}" for definition in args.define]
    failed = 0
    for source in args.sources:
        source = source.resolve()
        if source.suffix == ".h":
            # A header on its own: it must bring everything it uses with it.
            unit = f'#include "{source}"\n'
            done = subprocess.run(command + ["-x", "c++", "-"], input=unit, text=True,
                                  capture_output=True, timeout=300)
        else:
            done = subprocess.run(command + [str(source)], text=True, capture_output=True,
                                  timeout=300)
        if done.returncode != 0:
            failed += 1
            complaints = "\n".join(done.stderr.splitlines()[:20])
            print(f"FAIL {source}: not C++98 for {args.compiler}\n{complaints}")
    print(f"{len(args.sources) - failed} passed, {failed} failed: C++98 with {args.compiler}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
