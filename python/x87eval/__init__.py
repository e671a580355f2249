# __init__.py -- the x87eval package: an arithmetic expression's value and the
# line the evaluate program writes for it, the same to the last bit everywhere.
"""The value of an arithmetic expression and the line the evaluate program
writes for it, the same to the last bit on every machine.

    >>> import x87eval
    >>> x87eval.line("2+3*4")
    '1.40000000000000E+0001'

An input is the bytes an input.txt would hold: a bytes-like object (bytes,
bytearray, memoryview) as given, or a str encoded as UTF-8; a str is always
an input, even for line(), which also takes a number. Every call may be made
from several threads at once, and releases the GIL on long input.
The command ``x87eval FILE...`` (or ``python3 -m x87eval FILE...``) prints the
line of each file.
"""

from ._x87eval import Ending, Evaluation, __version__, evaluation_of, line, value

__all__ = ["Ending", "Evaluation", "__version__", "evaluation_of", "line", "value"]
