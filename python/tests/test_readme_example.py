# test_readme_example.py -- the README's Python example prints what the
# README says it prints, and passes mypy, plain and strict, against the
# package's stubs, as does the package's own code.

import subprocess
import sys
from pathlib import Path

import pytest

README = Path(__file__).resolve().parents[2] / "README.md"


def example_and_output(text: str, language: str) -> tuple[str, str]:
    """Return the README's first block in a language, and the plain block after it."""
    lines = text.split("\n")
    start = lines.index("```" + language) + 1
    end = lines.index("```", start)
    output_start = lines.index("```", end + 1) + 1
    output_end = lines.index("```", output_start)
    return "\n".join(lines[start:end]) + "\n", "\n".join(lines[output_start:output_end]) + "\n"


EXAMPLE, OUTPUT = example_and_output(README.read_text(), "python")


def test_the_readme_example_prints_what_the_readme_says():
    result = subprocess.run([sys.executable, "-c", EXAMPLE], capture_output=True, text=True)
    assert result.stderr == ""
    assert result.stdout == OUTPUT


@pytest.mark.parametrize("strictness", [[], ["--strict"]], ids=["plain", "strict"])
def test_the_readme_example_and_the_package_pass_mypy(tmp_path, strictness):
    pytest.importorskip("mypy", reason="this Python has no mypy")
    example = tmp_path / "example.py"
    example.write_text(EXAMPLE)
    for checked in [str(example)], ["-p", "x87eval"]:
        result = subprocess.run(
            [sys.executable, "-m", "mypy", *strictness, "--cache-dir", str(tmp_path / "cache"),
             *checked],
            capture_output=True,
            text=True,
            cwd=tmp_path,
        )
        assert result.returncode == 0, result.stdout + result.stderr
