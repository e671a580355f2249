# __main__.py -- the x87eval command, also python3 -m x87eval FILE...: prints
# the line the evaluate program writes for each file as its input.txt, one
# line per file, in the order given, whatever the files are.
"""Print, for each file, the line the evaluate program writes for it as its
input.txt, without the line end: one line per file, in the order given.
Each file is read as the program reads input.txt, only until the
expression ends."""

from __future__ import annotations

import argparse
import json
import math
import os
import signal
import sys
from typing import BinaryIO

from . import Evaluation, __version__, line
from ._x87eval import _evaluation_of_file

PROGRAM = "x87eval"


def evaluated(path: str) -> tuple[Evaluation, str | None]:
    """Return the evaluation of the file at path, or of standard input for
    '-', and the system's words for why it could not be read, or None."""
    if path == "-":
        path = "/dev/stdin"
    return _evaluation_of_file(os.fsencode(path))


def named(text: str, path: str) -> bytes:
    """Return the line and the file's name after a tab, the name's
    backslashes and line ends escaped so that it stays on its line."""
    name = os.fsencode(path).replace(b"\\", b"\\\\").replace(b"\n", b"\\n")
    return text.encode() + b"\t" + name


def as_json(text: str, path: str, evaluation: Evaluation, error: str | None) -> bytes:
    """Return the JSON object of one file: its name, line, value (a number,
    or "Infinity", "-Infinity" or "NaN", which JSON has no numbers for),
    length, ending and error (null where it could be read)."""
    value: float | str = evaluation.value
    if math.isinf(evaluation.value):
        value = "Infinity" if evaluation.value > 0 else "-Infinity"
    elif math.isnan(evaluation.value):
        value = "NaN"
    record = {
        "file": path,
        "line": text,
        "value": value,
        "length": evaluation.length,
        "ending": evaluation.ending.name,
        "error": error,
    }
    return json.dumps(record).encode()


def arguments_of(argv: list[str] | None) -> argparse.Namespace:
    parser = argparse.ArgumentParser(
        prog=PROGRAM,
        description=__doc__,
        epilog="A file that cannot be read still gets its line, the one the program "
        "writes for an input.txt it cannot read: that of 0, or of what was read "
        "before the failure. Its name and the reason go to standard error, and "
        "the exit status is then 1.",
    )
    parser.add_argument("--version", action="version", version=f"{PROGRAM} {__version__}")
    form = parser.add_mutually_exclusive_group()
    form.add_argument(
        "--names",
        action="store_true",
        help="print each line with a tab and the file's name after it "
        "(a backslash in the name as \\\\, a line end as \\n)",
    )
    form.add_argument(
        "--json",
        action="store_true",
        help="print a JSON object per file: file, line, value, length (the bytes "
        "the expression took), ending (CHARACTER, LINE_END, END_OF_FILE, "
        "END_OF_INPUT or NESTING_LIMIT) and error (null, or why the file could "
        "not be read)",
    )
    parser.add_argument(
        "files", nargs="+", metavar="FILE", help="an input file; - for standard input"
    )
    return parser.parse_args(argv)


def write_lines(arguments: argparse.Namespace, out: BinaryIO) -> int:
    """Write a line per file; return 1 where a file could not be read, else 0."""
    status = 0
    each_line = out.isatty()
    for path in arguments.files:
        evaluation, error = evaluated(path)
        if error is not None:
            # Keeps this file's message after the lines before it, on a terminal.
            out.flush()
            print(f"{PROGRAM}: {path}: {error}", file=sys.stderr, flush=True)
            status = 1
        text = line(evaluation.value)
        if arguments.json:
            out.write(as_json(text, path, evaluation, error) + b"\n")
        elif arguments.names:
            out.write(named(text, path) + b"\n")
        else:
            out.write(text.encode() + b"\n")
        if each_line:
            out.flush()
    out.flush()
    return status


def main(argv: list[str] | None = None) -> int:
    """Print the lines; return 1 where a file could not be read or the lines
    written, else 0."""
    arguments = arguments_of(argv)
    # Ends at once, and quietly, where the reader of the lines has gone, as
    # the tools of a pipeline do; and at an interrupt, also while the library
    # waits for a pipe, whose read goes on after any signal Python catches.
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    if hasattr(signal, "SIGPIPE"):
        signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    try:
        return write_lines(arguments, sys.stdout.buffer)
    except OSError as error:
        print(f"{PROGRAM}: standard output: {error.strerror or error}", file=sys.stderr)
        # Leaves the interpreter nothing to flush at exit, which would fail again.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 1


if __name__ == "__main__":
    sys.exit(main())
