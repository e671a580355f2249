# test_readme_example.py -- the README's Python example prints what the
# README says it prints.

import subprocess
import sys
from pathlib import Path

README = Path(__file__).resolve().parents[2] / "README.md"


def example_and_output(text: str, language: str) -> tuple[str, str]:
    """Return the README's first block in a language, and the plain block after it."""
    lines = text.split("\n")
    start = lines.index("```" + language) + 1
    end = lines.index("```", start)
    output_start = lines.index("```", end + 1) + 1
    output_end = lines.index("```", output_start)
    return "\n".join(lines[start:end]) + "\n", "\n".join(lines[output_start:output_end]) + "\n"


def test_the_readme_example_prints_what_the_readme_says():
    example, output = example_and_output(README.read_text(), "python")
    result = subprocess.run([sys.executable, "-c", example], capture_output=True, text=True)
    assert result.stderr == ""
    assert result.stdout == output
