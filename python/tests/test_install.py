# test_install.py -- cmake --install puts the package where the prefix's
# Python finds it: Debian's dist-packages under /usr, the version's
# site-packages elsewhere, which under ~/.local is the user's site directory.

import os
import subprocess
import sys
import sysconfig
from pathlib import Path

import pytest

PACKAGE_FILES = {
    "__init__.py",
    "__main__.py",
    "_x87eval.pyi",
    "py.typed",
    "_x87eval" + sysconfig.get_config_var("EXT_SUFFIX"),
}


def install(prefix: Path, **environment: str) -> None:
    command = [os.environ["CMAKE_COMMAND"], "--install", os.environ["BUILD_DIR"]]
    subprocess.run(
        command + ["--component", "debian_python", "--prefix", str(prefix)],
        check=True,
        capture_output=True,
        env={**os.environ, **environment},
    )


def runs_from(package: Path, path: list[str], **environment: str) -> None:
    """Checks that Python, with this path, imports the package from there and
    that python3 -m x87eval runs, started in a directory of its own."""
    environment = {**os.environ, **environment, "PYTHONPATH": os.pathsep.join(path)}
    found = subprocess.run(
        [sys.executable, "-c", "import x87eval; print(x87eval.__file__)"],
        capture_output=True,
        text=True,
        env=environment,
        cwd=package.parents[1],
    )
    assert found.stdout == f"{package / '__init__.py'}\n", found.stderr
    result = subprocess.run(
        [sys.executable, "-m", "x87eval", "-"],
        input="2+3*4",
        capture_output=True,
        text=True,
        env=environment,
        cwd=package.parents[1],
    )
    assert (result.returncode, result.stdout) == (0, "1.40000000000000E+0001\n"), result.stderr


# Debian's Python looks in /usr's and /usr/local's dist-packages.
@pytest.mark.parametrize("prefix", ["/usr", "/usr/local"])
def test_under_a_system_prefix_where_this_python_looks(tmp_path, prefix):
    install(Path(prefix), DESTDIR=str(tmp_path))
    site_dirs = subprocess.run(
        [sys.executable, "-c", "import site; print(*site.getsitepackages(), sep=chr(10))"],
        capture_output=True,
        text=True,
    ).stdout.split()
    packages = [tmp_path / site_dir.lstrip("/") / "x87eval" for site_dir in site_dirs]
    installed = [package for package in packages if package.exists()]
    assert len(installed) == 1 and str(installed[0]).startswith(f"{tmp_path}{prefix}/lib/")
    assert {path.name for path in installed[0].iterdir()} == PACKAGE_FILES
    runs_from(installed[0], [str(installed[0].parent)])


def test_under_home_local_into_the_users_site_directory(tmp_path):
    install(tmp_path / ".local")
    user_site = subprocess.run(
        [sys.executable, "-m", "site", "--user-site"],
        capture_output=True,
        text=True,
        env={**os.environ, "HOME": str(tmp_path)},
    ).stdout.strip()
    package = Path(user_site) / "x87eval"
    assert {path.name for path in package.iterdir()} == PACKAGE_FILES
    runs_from(package, [], HOME=str(tmp_path))
