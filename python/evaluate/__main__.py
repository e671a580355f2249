# __main__.py -- python3 -m evaluate FILE...: prints the line the evaluate
# program writes for each file as its input.txt, one line per file.
"""Print, for each file, the line the evaluate program writes for it as its
input.txt, without the line end: one line per file, in the order given."""

from __future__ import annotations

import argparse
import os
import sys

from . import line

PROGRAM = "python3 -m evaluate"


def read(path: str) -> bytes:
    """Return the bytes of the file at path, or of standard input for '-'."""
    if path == "-":
        return sys.stdin.buffer.read()
    with open(path, "rb") as file:
        return file.read()


def main(argv: list[str] | None = None) -> int:
    """Print the lines; return 1 where a file could not be read or the lines
    written, else 0."""
    parser = argparse.ArgumentParser(
        prog=PROGRAM,
        description=__doc__,
        epilog="A file that cannot be read is named on standard error, and the "
        "others are still evaluated; the exit status is then 1.",
    )
    parser.add_argument(
        "files", nargs="+", metavar="FILE", help="an input file; - for standard input"
    )
    arguments = parser.parse_args(argv)

    status = 0
    try:
        for path in arguments.files:
            try:
                data = read(path)
            except OSError as error:
                print(f"{PROGRAM}: {path}: {error.strerror or error}", file=sys.stderr, flush=True)
                status = 1
                continue
            print(line(data))
        sys.stdout.flush()
    except OSError as error:
        # Says nothing of a reader that has gone, as head does to a pipe.
        if not isinstance(error, BrokenPipeError):
            print(f"{PROGRAM}: standard output: {error.strerror or error}", file=sys.stderr)
        # Leaves the interpreter nothing to flush at exit, which would fail again.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 1
    return status


if __name__ == "__main__":
    sys.exit(main())
