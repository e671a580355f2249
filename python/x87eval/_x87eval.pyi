# _x87eval.pyi -- the types of the extension x87eval._x87eval, which the
# x87eval package re-exports.
"""The value of an arithmetic expression and the line the evaluate program
writes for it, the same to the last bit on every machine."""

from typing import ClassVar, SupportsFloat, SupportsIndex, final, overload

__all__ = ["Ending", "Evaluation", "__version__", "evaluation_of", "line", "value"]

# A str is encoded as UTF-8; any other input is a C-contiguous buffer's bytes.
_Input = str | bytes | bytearray | memoryview

__version__: str

@final
class Ending:
    """What ended an expression."""

    CHARACTER: ClassVar[Ending]
    """A character that no rule takes after an operand, the byte at length."""
    LINE_END: ClassVar[Ending]
    """A line end (LF, or CR LF) outside brackets, at length."""
    END_OF_FILE: ClassVar[Ending]
    """The byte 0x1A, which ends a text-mode file, at length."""
    END_OF_INPUT: ClassVar[Ending]
    """The end of the bytes: length is their number."""
    NESTING_LIMIT: ClassVar[Ending]
    """An opening bracket beyond the nesting limit: the value is NaN."""
    __members__: ClassVar[dict[str, Ending]]

    def __init__(self, value: int) -> None: ...
    def __int__(self) -> int: ...
    def __index__(self) -> int: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...
    @property
    def name(self) -> str: ...
    @property
    def value(self) -> int: ...

@final
class Evaluation:
    """A value and where its expression ended: it took the first length bytes of the input."""

    @property
    def value(self) -> float:
        """The expression's value."""
    @property
    def length(self) -> int:
        """The number of bytes the expression took; for a str, bytes of its UTF-8 encoding."""
    @property
    def ending(self) -> Ending:
        """What ended it."""

def value(data: _Input, /) -> float:
    """Return the value of the expression in an input.txt holding data."""

def evaluation_of(data: _Input, /) -> Evaluation:
    """Return value(data), and where the expression ended, from the same evaluation."""

@overload
def line(data: _Input, /) -> str:
    """Return the line the evaluate program writes for an input.txt holding data.

    A str is always an input: line("1e5") is the line of 1, the expression
    ending at the "e"."""

@overload
def line(data: SupportsFloat | SupportsIndex, /) -> str:
    """Return the line the evaluate program writes for a value, without its line end."""

def _evaluation_of_file(path: bytes, /) -> tuple[Evaluation, str | None]:
    """Return the evaluation of the file at path, read as the program reads
    input.txt, and the system's words for why it could not be read, or None."""
