# test_pip_install.py -- pip installs the package from a clean clone of this
# tree into a fresh virtual environment, and python3 -m build makes a wheel
# and an sdist of it, the wheel built from the sdist, which install the same
# way; the module's, the command's and the README's tests then pass against
# each installed package. Builds without the network: the build backend
# comes from the system's Python, as the README's apt-get line installs it.

import os
import shutil
import subprocess
import sys
import tarfile
from pathlib import Path

import pytest

SOURCE = Path(__file__).resolve().parents[2]
TESTS = ["test_module.py", "test_batch_tool.py", "test_readme_example.py"]
# Never the build tree's package, nor an index, nor more cores than the test is given.
ENVIRONMENT = {
    **{name: value for name, value in os.environ.items() if name != "PYTHONPATH"},
    "CMAKE_BUILD_PARALLEL_LEVEL": "2",
    "PIP_NO_INDEX": "1",
    "PIP_NO_CACHE_DIR": "1",
    "PIP_DISABLE_PIP_VERSION_CHECK": "1",
}


def run(command: list, **options) -> subprocess.CompletedProcess:
    result = subprocess.run(
        [str(part) for part in command], capture_output=True, text=True, env=ENVIRONMENT, **options
    )
    assert result.returncode == 0, f"{command}:\n{result.stdout[-4000:]}{result.stderr[-4000:]}"
    return result


def clean_clone(tmp_path: Path) -> Path:
    """Clones the commit the source tree is at."""
    if shutil.which("git") is None or not (SOURCE / ".git").exists():
        pytest.skip("the source tree is not a git clone")
    # Git refuses a tree another user owns, as root building a user's clone.
    head = subprocess.run(
        ["git", "-C", str(SOURCE), "rev-parse", "HEAD"], capture_output=True, text=True
    )
    if head.returncode != 0:
        pytest.skip(f"git cannot read the source tree: {head.stderr.strip()}")
    clone = tmp_path / "clone"
    run(["git", "clone", "--quiet", "--no-checkout", SOURCE, clone])
    run(["git", "-C", clone, "checkout", "--quiet", "--detach", head.stdout.strip()])
    return clone


def fresh_environment(path: Path) -> Path:
    """Makes a virtual environment that sees the system's packages, where
    the build backend is; returns its Python."""
    run([sys.executable, "-m", "venv", "--system-site-packages", path])
    return path / "bin" / "python"


def passes_the_tests(python: Path, clone: Path, tmp_path: Path) -> None:
    environment = python.parents[1]
    found = run([python, "-c", "import x87eval; print(x87eval.__file__)"], cwd=tmp_path)
    assert Path(found.stdout.strip()).is_relative_to(environment)
    command = environment / "bin" / "x87eval"
    line = run([command, "-"], input="2+3*4", cwd=tmp_path).stdout
    assert line == "1.40000000000000E+0001\n"
    tests = [clone / "python" / "tests" / test for test in TESTS]
    run([python, "-m", "pytest", "-q", "-p", "no:cacheprovider", *tests], cwd=tmp_path)


def test_pip_installs_it_from_a_clean_clone(tmp_path):
    clone = clean_clone(tmp_path)
    python = fresh_environment(tmp_path / "environment")
    run([python, "-m", "pip", "install", "--no-build-isolation", clone], cwd=tmp_path)
    passes_the_tests(python, clone, tmp_path)


def test_a_wheel_and_an_sdist_install_the_same(tmp_path):
    pytest.importorskip("build", reason="this Python has no build (python3-build)")
    clone = clean_clone(tmp_path)
    dist = tmp_path / "dist"
    run([sys.executable, "-m", "build", "--no-isolation", "--outdir", dist, clone], cwd=tmp_path)
    wheels = list(dist.glob("x87eval-*.whl"))
    sdists = list(dist.glob("x87eval-*.tar.gz"))
    assert len(wheels) == 1 and len(sdists) == 1, list(dist.iterdir())
    with tarfile.open(sdists[0]) as sdist:
        names = {Path(*Path(name).parts[1:]).as_posix() for name in sdist.getnames()}
    assert {"pyproject.toml", "setup.py", "CMakeLists.txt", "library/evaluate.cpp"} <= names
    assert not [name for name in names if name.startswith(("_skbuild", "build/"))]
    python = fresh_environment(tmp_path / "environment")
    run([python, "-m", "pip", "install", wheels[0]], cwd=tmp_path)
    passes_the_tests(python, clone, tmp_path)
