# test_batch_tool.py -- python3 -m evaluate FILE...: one line per file, in
# order, the program's line for it as input.txt; files that cannot be read
# named on standard error and the rest still evaluated; usage and statuses.

import os
import subprocess
import sys

import pytest

# Each input, and the line the program writes for it.
CASES = [
    (b"2+3*4", "1.40000000000000E+0001"),
    (b"2+3 abc", "5.00000000000000E+0000"),
    (b"\xef\xbb\xbf2+2", "0.00000000000000E+0000"),
    (b"1+2\r\n+3", "3.00000000000000E+0000"),
    (b"1+2\x1a+3", "3.00000000000000E+0000"),
    (b"2+\x003", "2.00000000000000E+0000"),
    (b"1/0", "1.#INF0000000000E+0000"),
    (b"", "0.00000000000000E+0000"),
]
INPUTS = [data for data, _ in CASES]


def run(*arguments, **options) -> subprocess.CompletedProcess:
    return subprocess.run(
        [sys.executable, "-m", "evaluate", *map(str, arguments)], capture_output=True, **options
    )


@pytest.fixture
def files(tmp_path):
    paths = []
    for number, data in enumerate(INPUTS):
        paths.append(tmp_path / f"input{number}.txt")
        paths[-1].write_bytes(data)
    return paths


def test_prints_the_line_of_each_file_in_order(files):
    result = run(*files, files[0])
    assert result.returncode == 0
    assert result.stderr == b""
    lines = [line for _, line in CASES + CASES[:1]]
    assert result.stdout.decode().split("\n") == lines + [""]


def test_names_each_file_it_cannot_read_and_goes_on(files, tmp_path):
    missing = tmp_path / "missing.txt"
    result = run(files[0], missing, tmp_path, files[1])
    assert result.returncode == 1
    assert result.stdout == b"1.40000000000000E+0001\n5.00000000000000E+0000\n"
    assert result.stderr.decode().splitlines() == [
        f"python3 -m evaluate: {missing}: No such file or directory",
        f"python3 -m evaluate: {tmp_path}: Is a directory",
    ]


def test_reads_standard_input_for_a_dash(files):
    result = run(files[0], "-", input=b"2+3\n")
    assert result.returncode == 0
    assert result.stdout == b"1.40000000000000E+0001\n5.00000000000000E+0000\n"


def test_without_files_prints_its_usage_and_fails():
    result = run()
    assert result.returncode == 2
    assert result.stdout == b""
    assert result.stderr.startswith(b"usage: python3 -m evaluate")


def test_help_says_what_it_does():
    result = run("--help")
    assert result.returncode == 0
    assert result.stdout.startswith(b"usage: python3 -m evaluate")
    assert b"input.txt" in result.stdout and b"standard error" in result.stdout


def test_says_when_its_lines_cannot_be_written(files):
    with open("/dev/full", "wb") as full:
        result = subprocess.run(
            [sys.executable, "-m", "evaluate", files[0]], stdout=full, stderr=subprocess.PIPE
        )
    assert result.returncode == 1
    assert result.stderr == b"python3 -m evaluate: standard output: No space left on device\n"


def test_stops_quietly_where_the_reader_has_gone(files):
    reader, writer = os.pipe()
    os.close(reader)
    try:
        result = subprocess.run(
            [sys.executable, "-m", "evaluate", *files], stdout=writer, stderr=subprocess.PIPE
        )
    finally:
        os.close(writer)
    assert result.returncode == 1
    assert result.stderr == b""
