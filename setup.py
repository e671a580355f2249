# setup.py -- builds the Python package x87eval with the project's CMake
# build, through scikit-build: pip install . and python3 -m build run it.

import re
from pathlib import Path

from skbuild import setup

# The version, from the one place it is set.
VERSION = re.search(
    r"project\(evaluate\s+VERSION\s+(\S+)", (Path(__file__).parent / "CMakeLists.txt").read_text()
).group(1)

# The wheel needs the module alone: no tests. CMake finds Debian's
# pybind11-dev by itself, and pybind11 from PyPI, in an isolated build, where
# that package says.
CMAKE_ARGS = ["-DBUILD_TESTING=OFF"]
try:
    import pybind11

    CMAKE_ARGS.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
except ImportError:
    pass

setup(
    version=VERSION,
    packages=["x87eval"],
    package_dir={"": "python"},
    cmake_install_dir="python",
    cmake_install_target="install_wheel",
    cmake_args=CMAKE_ARGS,
)
