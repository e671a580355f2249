# test_module.py -- the x87eval module as its callers meet it: the lines of
# the black-box tests' table and of the recorded fuzz seeds, where an
# expression ended, str against bytes, lines of values, refused types, and
# many threads at once, with the GIL released on long input.

import ast
import math
import re
import struct
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor
from fractions import Fraction
from pathlib import Path

import pytest

import x87eval
from x87eval import Ending

SOURCE = Path(__file__).resolve().parents[2]
BLACK_BOX_TABLE = SOURCE / "tests" / "program" / "line_cases.h"
RECORDED_LINES = SOURCE / "tests" / "program" / "x86_64_lines.txt"
FUZZ_CORPUS = SOURCE / "fuzz" / "corpus"


class CppTable:
    """Reads the entries evaluation{input, line} of the black-box table: each
    side string literals, joined or not by +, with repeat(text, count) on
    the input's side; any other form fails, so that no entry is left out."""

    LITERAL = re.compile(r'\s*("(?:[^"\\\n]|\\.)*")(s?)')

    def __init__(self, text: str, at: int) -> None:
        self.text = text
        self.at = at

    def expect(self, token: str) -> None:
        match = re.compile(r"\s*" + re.escape(token)).match(self.text, self.at)
        if not match:
            raise ValueError(f"{token!r} expected at {self.text[self.at:self.at + 40]!r}")
        self.at = match.end()

    def literals(self) -> bytes:
        if not self.LITERAL.match(self.text, self.at):
            raise ValueError(f"a string expected at {self.text[self.at:self.at + 40]!r}")
        joined = b""
        while match := self.LITERAL.match(self.text, self.at):
            joined += ast.literal_eval("b" + match.group(1))
            self.at = match.end()
        return joined

    def term(self) -> bytes:
        repeat = re.compile(r"\s*repeat\(").match(self.text, self.at)
        if not repeat:
            return self.literals()
        self.at = repeat.end()
        piece = self.literals()
        self.expect(",")
        count = re.compile(r"\s*(\d+)").match(self.text, self.at)
        if not count:
            raise ValueError(f"a count expected at {self.text[self.at:self.at + 40]!r}")
        self.at = count.end()
        self.expect(")")
        return piece * int(count.group(1))

    def sum(self) -> bytes:
        joined = self.term()
        while plus := re.compile(r"\s*\+").match(self.text, self.at):
            self.at = plus.end()
            joined += self.term()
        return joined


def black_box_table() -> list[tuple[bytes, str]]:
    text = BLACK_BOX_TABLE.read_text()
    entries = []
    for start in re.finditer(r"\bevaluation\{", text):
        table = CppTable(text, start.end())
        data = table.sum()
        table.expect(",")
        line = table.sum().decode()
        table.expect("}")
        entries.append((data, line))
    return entries


def recorded_seed_lines() -> list[tuple[str, bytes, str]]:
    entries = []
    for text in RECORDED_LINES.read_text().splitlines():
        name, _, line = text.partition(" ")
        if text and not text.startswith("#") and not name.startswith("random-"):
            entries.append((name, (FUZZ_CORPUS / name).read_bytes(), line))
    return entries


TABLE = black_box_table()
SEEDS = recorded_seed_lines()


def bits(value: float) -> bytes:
    return struct.pack("<d", value)


def test_reads_the_whole_black_box_table():
    # Entries of every kind: NUL, 0x1A, bytes past ASCII, repeat(); and a
    # recorded line for every seed.
    inputs = [data for data, _ in TABLE]
    assert b"2+\x003" in inputs and b"2+3\x1a+4" in inputs and b"\xff5" in inputs
    assert b"1" + b"0" * 309 in inputs
    assert len(SEEDS) == len(list(FUZZ_CORPUS.iterdir()))


@pytest.mark.parametrize("data, line", TABLE, ids=[repr(d[:30]) for d, _ in TABLE])
def test_gives_the_programs_line(data, line):
    assert x87eval.line(data) == line
    assert x87eval.line(bytearray(data)) == line
    assert x87eval.line(memoryview(data)) == line
    assert x87eval.line(x87eval.value(data)) == line
    assert bits(x87eval.evaluation_of(data).value) == bits(x87eval.value(data))


@pytest.mark.parametrize("name, data, line", SEEDS, ids=[name for name, _, _ in SEEDS])
def test_gives_the_recorded_line_of_each_fuzz_seed(name, data, line):
    assert x87eval.line(data) == line


# The README's surprises, and where each ends: length counts the bytes taken,
# a CR before the line end's LF not among them, nor the 0x1A.
@pytest.mark.parametrize(
    "data, value, length, ending",
    [
        (b"2+3 abc", 5.0, 4, Ending.CHARACTER),
        (b"2* (3)", 0.0, 3, Ending.CHARACTER),
        (b"(2) + 1", 2.0, 3, Ending.CHARACTER),
        (b"2+\n3", 2.0, 2, Ending.LINE_END),
        (b"2+\r\n3", 2.0, 2, Ending.LINE_END),
        (b"\xef\xbb\xbf2+2", 0.0, 0, Ending.CHARACTER),
        (b"\xff\xfe2\x00+\x002\x00", 0.0, 0, Ending.CHARACTER),
        (b"2+\x003", 2.0, 2, Ending.CHARACTER),
        (b"1+2\x1a+3", 3.0, 3, Ending.END_OF_FILE),
        (b"(2\n+3", 5.0, 5, Ending.END_OF_INPUT),
        (b"(1+2", 3.0, 4, Ending.END_OF_INPUT),
        (b"", 0.0, 0, Ending.END_OF_INPUT),
    ],
)
def test_tells_where_the_expression_ended(data, value, length, ending):
    evaluation = x87eval.evaluation_of(data)
    assert (evaluation.value, evaluation.length, evaluation.ending) == (value, length, ending)
    assert x87eval.value(data) == value
    assert repr(evaluation) == f"Evaluation(value={value!r}, length={length}, ending={ending})"


def test_a_bracket_beyond_the_nesting_limit_gives_the_indefinite_nan():
    evaluation = x87eval.evaluation_of(b"(" * 1_000_001 + b"1")
    assert evaluation.ending == Ending.NESTING_LIMIT
    assert bits(evaluation.value) == bits(x87eval.value("0/0"))
    assert x87eval.line(b"(" * 1_000_000 + b"7") == "7.00000000000000E+0000"


def test_the_ending_is_named_as_in_the_library():
    assert [ending.name for ending in Ending.__members__.values()] == [
        "CHARACTER",
        "LINE_END",
        "END_OF_FILE",
        "END_OF_INPUT",
        "NESTING_LIMIT",
    ]


# A str is read as its UTF-8 bytes: é is two bytes, of which the first
# stands in for the closing bracket and the second ends the expression; as
# one byte of Latin-1 it would stand in alone, and reading would go on.
@pytest.mark.parametrize(
    "text, value, length",
    [
        ("(2é+1)", 2.0, 3),
        ("1+2 €", 3.0, 4),
        ("\ufeff2+2", 0.0, 0),
        ("2+3*4", 14.0, 5),
    ],
)
def test_reads_a_str_as_its_utf8_bytes(text, value, length):
    evaluation = x87eval.evaluation_of(text)
    assert (evaluation.value, evaluation.length) == (value, length)
    assert x87eval.value(text) == x87eval.value(text.encode()) == value
    assert x87eval.line(text) == x87eval.line(text.encode())


def test_utf8_is_not_latin1():
    assert x87eval.value("(2é+1)".encode("latin-1")) == 3.0
    assert x87eval.value("(2é+1)") == 2.0


def test_a_str_that_has_no_utf8_is_refused():
    with pytest.raises(UnicodeEncodeError):
        x87eval.value("2+\ud800")


def test_reads_a_buffer_as_its_bytes():
    assert x87eval.value(memoryview(b"912345")[1:4]) == 123.0
    assert x87eval.value(bytearray(b"7*6")) == 42.0
    with pytest.raises(BufferError):
        x87eval.value(memoryview(b"1+2+3")[::2])


@pytest.mark.parametrize(
    "number, line",
    [
        (14.0, "1.40000000000000E+0001"),
        (1 / 3, "3.33333300000000E-0001"),
        (0.0, "0.00000000000000E+0000"),
        (-0.0, "-0.00000000000000E+0000"),
        (math.inf, "1.#INF0000000000E+0000"),
        (-math.inf, "-1.#INF0000000000E+0000"),
        (math.nan, "1.#QNAN000000000E+0000"),
        (-math.nan, "-1.#IND0000000000E+0000"),
        (5e-324, "4.94065600000000E-0324"),
        # An int, a bool and anything float() takes are numbers, as in C++.
        (14, "1.40000000000000E+0001"),
        (True, "1.00000000000000E+0000"),
        (Fraction(1, 3), "3.33333300000000E-0001"),
    ],
)
def test_gives_the_line_of_a_value(number, line):
    assert x87eval.line(number) == line


def test_an_int_too_large_for_a_float_is_refused():
    with pytest.raises(OverflowError):
        x87eval.line(10**400)


@pytest.mark.parametrize("call", [x87eval.value, x87eval.evaluation_of, x87eval.line])
@pytest.mark.parametrize("data", [None, [50, 43, 51], 1j, object()])
def test_refuses_what_is_neither_input_nor_number(call, data):
    with pytest.raises(TypeError, match=r"takes .* not '"):
        call(data)


@pytest.mark.parametrize("call", [x87eval.value, x87eval.evaluation_of])
@pytest.mark.parametrize("number", [5, 2.5, True])
def test_value_of_a_number_is_refused(call, number):
    with pytest.raises(TypeError):
        call(number)


def test_evaluation_is_made_by_the_library_only():
    with pytest.raises(TypeError):
        x87eval.Evaluation()
    with pytest.raises(AttributeError):
        x87eval.evaluation_of("1").value = 2.0


def test_says_its_version_and_signatures():
    import inspect

    assert re.fullmatch(r"\d+\.\d+\.\d+", x87eval.__version__)
    for call in (x87eval.value, x87eval.evaluation_of, x87eval.line):
        assert str(inspect.signature(call)) == "(data, /)"
    assert "UTF-8" in x87eval.value.__doc__ and "UTF-8" in x87eval.line.__doc__
    assert "UTF-8" in x87eval.Evaluation.length.__doc__
    assert (Path(x87eval.__file__).parent / "py.typed").exists()


# Long enough to be evaluated without the GIL: a flat expression of a few MB.
LONG = b"1+2*3-4/5+" * 400_000 + b"1"


def test_threads_get_the_lines_one_thread_gets():
    inputs = [data for data, _ in TABLE] + [LONG, b"(" * 200_000 + LONG]
    alone = [x87eval.line(data) for data in inputs]
    with ThreadPoolExecutor(max_workers=8) as pool:
        together = list(pool.map(lambda _: [x87eval.line(data) for data in inputs], range(16)))
    assert together == [alone] * 16


class SwitchesOnlyWhereReleased:
    """Sets a switch interval longer than the test, so that a thread holding
    the GIL lets it go only where it blocks, as in sleep, or a call releases
    it."""

    def __enter__(self) -> None:
        self.interval = sys.getswitchinterval()
        sys.setswitchinterval(1000.0)

    def __exit__(self, *_) -> None:
        sys.setswitchinterval(self.interval)


def calls_while_counting(call, data, times):
    """Runs call(data) in another thread while this one counts; returns how
    many of those calls saw the count move while they ran."""
    counter = 0
    moved = 0
    done = threading.Event()

    def run() -> None:
        nonlocal moved
        for _ in range(times):
            before = counter
            call(data)
            moved += counter != before
        done.set()

    with SwitchesOnlyWhereReleased():
        thread = threading.Thread(target=run)
        thread.start()
        while not done.is_set():
            counter += 1
            time.sleep(1e-4)
        thread.join()
    return moved


@pytest.mark.parametrize("call", [x87eval.value, x87eval.evaluation_of, x87eval.line])
def test_long_input_releases_the_gil(call):
    assert calls_while_counting(call, LONG, 20) > 0
    assert calls_while_counting(call, LONG.decode(), 20) > 0


def test_short_input_keeps_the_gil():
    assert calls_while_counting(x87eval.line, b"1+2*3-4/5+" * 100, 2000) == 0


def test_a_bytearray_changed_meanwhile_is_read_as_it_was():
    # Read in place without the GIL, a call would see a mix of the two and
    # the resizing would fail, the buffer being held.
    ones = b"1+" * 300_000 + b"1"
    twos = b"2+" * 200_000 + b"2"
    data = bytearray(ones)
    lines = []
    done = threading.Event()

    def run() -> None:
        for _ in range(40):
            lines.append(x87eval.line(data))
        done.set()

    with SwitchesOnlyWhereReleased():
        thread = threading.Thread(target=run)
        thread.start()
        while not done.is_set():
            data[:] = twos if len(data) == len(ones) else ones
            time.sleep(1e-4)
        thread.join()
    assert set(lines) <= {x87eval.line(ones), x87eval.line(twos)}


def test_a_str_is_always_an_input_even_for_line():
    # float("1e5") would be 100000.0; as an input.txt, the "e" ends it.
    assert x87eval.line("1e5") == "1.00000000000000E+0000"
    assert x87eval.line(1e5) == "1.00000000000000E+0005"
    assert "always an input" in x87eval.line.__doc__


def test_help_on_the_ending_describes_each_member():
    import pydoc

    text = pydoc.render_doc(Ending, renderer=pydoc.plaintext)
    assert "What ended an expression." in text
    for name in Ending.__members__:
        assert f"{name} : " in text
