# test_batch_tool.py -- x87eval FILE... (python3 -m x87eval): one line per
# file, in order, the program's line for it as input.txt, whatever the file
# is; each read only until its expression ends; names and JSON on request;
# files that cannot be read named on standard error; usage and statuses.

import json
import os
import signal
import subprocess
import sys
import threading

import pytest

import x87eval

ZERO = "0.00000000000000E+0000"

# Each input, and the line the program writes for it.
CASES = [
    (b"2+3*4", "1.40000000000000E+0001"),
    (b"2+3 abc", "5.00000000000000E+0000"),
    (b"\xef\xbb\xbf2+2", ZERO),
    (b"1+2\r\n+3", "3.00000000000000E+0000"),
    (b"1+2\x1a+3", "3.00000000000000E+0000"),
    (b"2+\x003", "2.00000000000000E+0000"),
    (b"1/0", "1.#INF0000000000E+0000"),
    (b"", ZERO),
]
INPUTS = [data for data, _ in CASES]


def run(*arguments, **options) -> subprocess.CompletedProcess:
    options.setdefault("timeout", 60)
    return subprocess.run(
        [sys.executable, "-m", "x87eval", *map(str, arguments)], capture_output=True, **options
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


def feeds(fifo, data: bytes) -> threading.Thread:
    """Starts a writer that opens the FIFO, writes data and closes it."""

    def write() -> None:
        with open(fifo, "wb") as pipe:
            pipe.write(data)

    thread = threading.Thread(target=write, daemon=True)
    thread.start()
    return thread


def test_every_kind_of_file_gets_its_line_in_its_place(files, tmp_path):
    # A missing file and a directory read as the program reads them, as
    # empty, and get the line of 0 where they stand; /dev/zero's first byte,
    # NUL, ends the expression at once; a FIFO is read as it comes; a file
    # of 4 GiB is read only as far as its expression goes.
    missing = tmp_path / "missing.txt"
    zero = tmp_path / "zero"
    zero.symlink_to("/dev/zero")
    fifo = tmp_path / "fifo"
    os.mkfifo(fifo)
    large = tmp_path / "large"
    with open(large, "wb") as file:
        file.write(b"6*7")
        file.truncate(4 << 30)
    writer = feeds(fifo, b"(1+2)*3")
    result = run(files[0], missing, tmp_path, zero, fifo, large, files[1])
    writer.join()
    assert result.returncode == 1
    assert result.stdout.decode().splitlines() == [
        "1.40000000000000E+0001",
        ZERO,
        ZERO,
        ZERO,
        "9.00000000000000E+0000",
        "4.20000000000000E+0001",
        "5.00000000000000E+0000",
    ]
    assert result.stderr.decode().splitlines() == [
        f"x87eval: {missing}: No such file or directory",
        f"x87eval: {tmp_path}: Is a directory",
    ]


def test_a_pipe_that_never_ends_is_read_only_until_its_expression_does(tmp_path):
    # The writer keeps writing until the reader has gone: a whole read would
    # never return.
    fifo = tmp_path / "fifo"
    os.mkfifo(fifo)

    def write() -> None:
        try:
            with open(fifo, "wb") as pipe:
                pipe.write(b"7 x")
                while True:
                    pipe.write(b"1" * 65536)
        except BrokenPipeError:
            pass

    thread = threading.Thread(target=write, daemon=True)
    thread.start()
    result = run(fifo)
    thread.join(timeout=30)
    assert (result.returncode, result.stdout) == (0, b"7.00000000000000E+0000\n")
    assert not thread.is_alive()


def test_an_interrupt_ends_it_while_it_waits_for_a_pipe(tmp_path):
    fifo = tmp_path / "fifo"
    os.mkfifo(fifo)
    tool = subprocess.Popen(
        [sys.executable, "-m", "x87eval", fifo], stdout=subprocess.PIPE, stderr=subprocess.PIPE
    )
    try:
        # Opens the pipe as a writer only once the tool has, then waits.
        with open(fifo, "wb"):
            tool.send_signal(signal.SIGINT)
            assert tool.wait(timeout=30) == -signal.SIGINT
    finally:
        tool.kill()
        tool.communicate()


def test_reads_standard_input_for_a_dash(files):
    result = run(files[0], "-", input=b"2+3\n")
    assert result.returncode == 0
    assert result.stdout == b"1.40000000000000E+0001\n5.00000000000000E+0000\n"


def test_names_each_line_after_a_tab(files, tmp_path):
    odd = tmp_path / "a name\twith\\ and\nline end"
    odd.write_bytes(b"1+1")
    result = run("--names", files[1], tmp_path / "missing", odd)
    assert result.returncode == 1
    assert result.stdout.split(b"\n") == [
        f"5.00000000000000E+0000\t{files[1]}".encode(),
        f"{ZERO}\t{tmp_path}/missing".encode(),
        f"2.00000000000000E+0000\t{tmp_path}/a name\twith\\\\ and\\nline end".encode(),
        b"",
    ]


def test_json_lines_tell_where_each_expression_ended(files, tmp_path):
    missing = tmp_path / "missing"
    nested = tmp_path / "nested"
    nested.write_bytes(b"(" * 1_000_001 + b"1")
    result = run("--json", files[1], files[3], files[4], files[6], files[7], missing, nested)
    assert result.returncode == 1
    records = [json.loads(text) for text in result.stdout.decode().splitlines()]
    assert records[:6] == [
        {"file": str(path), "line": line, "value": value, "length": length, "ending": ending,
         "error": error}
        for path, line, value, length, ending, error in [
            (files[1], "5.00000000000000E+0000", 5.0, 4, "CHARACTER", None),
            (files[3], "3.00000000000000E+0000", 3.0, 3, "LINE_END", None),
            (files[4], "3.00000000000000E+0000", 3.0, 3, "END_OF_FILE", None),
            (files[6], "1.#INF0000000000E+0000", "Infinity", 3, "END_OF_INPUT", None),
            (files[7], ZERO, 0.0, 0, "END_OF_INPUT", None),
            (missing, ZERO, 0.0, 0, "END_OF_INPUT", "No such file or directory"),
        ]
    ]
    in_memory = x87eval.evaluation_of(nested.read_bytes())
    assert records[6] == {
        "file": str(nested),
        "line": "-1.#IND0000000000E+0000",
        "value": "NaN",
        "length": in_memory.length,
        "ending": "NESTING_LIMIT",
        "error": None,
    }


def test_json_tells_where_a_long_file_ended(tmp_path):
    # The end lies far into the file, past the first buffer's worth, and a
    # CR before the line end is not counted.
    long = tmp_path / "long"
    long.write_bytes(b"1+" * 300_000 + b"1\r\n+5")
    record = json.loads(run("--json", long).stdout)
    assert (record["length"], record["ending"]) == (600_001, "LINE_END")
    assert record["length"] == x87eval.evaluation_of(long.read_bytes()).length


def test_without_files_prints_its_usage_and_fails():
    result = run()
    assert result.returncode == 2
    assert result.stdout == b""
    assert result.stderr.startswith(b"usage: x87eval")


@pytest.mark.parametrize(
    "option, expected",
    [
        ("--help", [b"usage: x87eval", b"input.txt", b"standard error", b"--names", b"--json"]),
        ("--version", [b"x87eval 1."]),
    ],
)
def test_says_what_it_does_and_its_version(option, expected):
    result = run(option)
    assert (result.returncode, result.stderr) == (0, b"")
    assert all(text in result.stdout for text in expected), result.stdout


def test_says_when_its_lines_cannot_be_written(files):
    with open("/dev/full", "wb") as full:
        result = subprocess.run(
            [sys.executable, "-m", "x87eval", files[0]], stdout=full, stderr=subprocess.PIPE
        )
    assert result.returncode == 1
    assert result.stderr == b"x87eval: standard output: No space left on device\n"


def test_stops_quietly_where_the_reader_has_gone(files):
    # As a tool in a pipeline does: ended by SIGPIPE, with nothing said.
    reader, writer = os.pipe()
    os.close(reader)
    try:
        result = subprocess.run(
            [sys.executable, "-m", "x87eval", *files], stdout=writer, stderr=subprocess.PIPE
        )
    finally:
        os.close(writer)
    assert result.returncode == -signal.SIGPIPE
    assert result.stderr == b""
