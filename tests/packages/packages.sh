#!/bin/sh
# packages.sh -- checks what a user installs: the install tree, the Debian
# and RPM packages, the tarball and the Windows zip.
#
# Unpacks `cmake --install` from the release build, and the Debian and RPM
# packages and tarball that cpack made there, each into a scratch directory:
# its program must write the right line, its manual page render without a
# warning, and programs built against its library (in C++ with CMake's
# find_package and with pkg-config, in C with find_package) write the
# program's lines. Also checks that the README's C++ and C examples build
# and print what the README says, that lintian finds no fault with the
# Debian packages, and that the same commit, built again elsewhere, gives the
# same program and Debian packages. Given a Windows build directory, its zip
# must hold the program and its documents, and the program write the right
# line under wine.
#
#     tests/packages/packages.sh RELEASE_BUILD_DIR [WINDOWS_BUILD_DIR]
set -eu

source=$(cd "$(dirname "$0")/../.." && pwd)
wine=$source/cmake/wine.sh
release=$(cd "$1" && pwd)
windows=${2:+$(cd "$2" && pwd)}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "packages: $*" >&2
    exit 1
}

# Runs the program at $1 on 2+3*4 in a fresh directory, through the launcher
# $2 if given, and expects the line with the line end $3 (LF by default).
writes_the_line() {
    run=$(mktemp -d "$scratch/run.XXXX")
    printf '2+3*4' >"$run/input.txt"
    (cd "$run" && ${2:-} "$1") || fail "$1 exited with $?"
    printf "1.40000000000000E+0001${3:-\\n}" | cmp -s - "$run/output.txt" ||
        fail "$1 wrote '$(cat "$run/output.txt")'"
}

# Checks an installed tree: the program, its manual page and its documents.
check_tree() {
    writes_the_line "$1/bin/evaluate"
    for file in share/man/man1/evaluate.1.gz share/doc/evaluate/README.md \
        share/doc/evaluate/LICENSE share/doc/evaluate/copyright share/doc/evaluate/changelog.gz; do
        [ -f "$1/$file" ] || fail "$1 lacks $file"
    done
    warnings=$(man --warnings -E UTF-8 -l "$1/share/man/man1/evaluate.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the manual page in $1 renders with warnings: $warnings"
}

# Lists inputs for the library, written with printf's escapes, and one deep
# enough to need a stack of its own.
mkdir "$scratch/inputs"
n=0
for input in '2+3*4' '1/3' '33248614999999996' '0.336' '(2\r\n*3' '1+2\032+3' '2+\n3' \
    '-(2+3)' '(0-1)*0' '1/0' '-1/0' '0/0' '' 'abc' '1/1000000000000000000000'; do
    n=$((n + 1))
    printf -- "$input" >"$scratch/inputs/$n"
done
awk 'BEGIN { for (i = 0; i < 300000; ++i) printf "("; printf "7"; for (i = 0; i < 300000; ++i) printf ")" }' \
    >"$scratch/inputs/deep"

# Prints the lines the program at $1 writes for the inputs, one a line.
program_lines() {
    for input in "$scratch"/inputs/*; do
        run=$(mktemp -d "$scratch/run.XXXX")
        cp "$input" "$run/input.txt"
        (cd "$run" && "$1") || fail "$1 exited with $?"
        cat "$run/output.txt"
    done
}

# Writes the README's first block in language $1 to $2.$1, and the block
# after it, what that example prints, to $2.expected.
readme_example() {
    awk -v fence="\`\`\`$1" '$0 == fence { code = 1; next } code && /^```$/ { exit } code' \
        "$source/README.md" >"$2.$1"
    awk -v fence="\`\`\`$1" '$0 == fence { block = 1; next } block == 1 && /^```$/ { block = 2; next }
         block == 2 && /^```/ { block = 3; next } block == 3 && /^```$/ { exit }
         block == 3' "$source/README.md" >"$2.expected"
}

# Checks that a tree's library, used by programs built against it with
# find_package and with pkg-config, gives the lines of the tree's program,
# and that the README's examples print what the README says they print.
check_library() {
    expected=$(program_lines "$1/bin/evaluate")

    # Every name the library defines is in namespace evaluate, or begins with
    # evaluate_ for C, so that none meets a name of the program it is linked
    # into.
    library=$(find "$1" -name libevaluate.a)
    stray=$(nm --defined-only -C "$library" | grep ' [BDRTVW] ' |
        grep -v -e ' evaluate::' -e ' evaluate_' -e ' std::' -e ' __gnu_cxx::' -e ' DW\.ref\.' \
            -e ' typeinfo' -e ' vtable' ||
        true)
    [ -z "$stray" ] || fail "the library in $1 defines names outside namespace evaluate: $stray"
    build=$(mktemp -d "$scratch/consumer.XXXX")
    cmake -S "$source/tests/packages/consumer" -B "$build" -DCMAKE_PREFIX_PATH="$1" >/dev/null ||
        fail "find_package(evaluate) finds no package in $1"
    cmake --build "$build" >/dev/null || fail "a program does not build against $1 with CMake"
    [ "$("$build/consumer" "$scratch"/inputs/*)" = "$expected" ] ||
        fail "the library in $1, found by CMake, gives other lines than the program"
    [ "$("$build/consumer_c" "$scratch"/inputs/*)" = "$expected" ] ||
        fail "the library in $1, found by CMake, gives a C program other lines than the program"

    pc_dir=$(dirname "$(find "$1" -name evaluate.pc)")
    flags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs evaluate) ||
        fail "pkg-config finds no evaluate in $pc_dir"
    c++ -std=c++17 -o "$build/by_pkg_config" "$source/tests/packages/consumer/consumer.cpp" $flags ||
        fail "a program does not build against $1 with pkg-config"
    [ "$("$build/by_pkg_config" "$scratch"/inputs/*)" = "$expected" ] ||
        fail "the library in $1, found by pkg-config, gives other lines than the program"

    readme_example cpp "$build/example"
    c++ -std=c++17 -o "$build/example" "$build/example.cpp" $flags ||
        fail "the README's example does not build against $1"
    "$build/example" | cmp -s - "$build/example.expected" ||
        fail "the README's example prints '$("$build/example")'"

    # C compiled as C99, without a warning from the header, and linked by
    # the C++ compiler, as the README says.
    readme_example c "$build/c_example"
    cc -std=c99 -Wall -Wextra -pedantic -Werror -c -o "$build/c_example.o" "$build/c_example.c" \
        $(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags evaluate) ||
        fail "the README's C example does not compile against $1"
    c++ -o "$build/c_example" "$build/c_example.o" \
        $(PKG_CONFIG_PATH=$pc_dir pkg-config --libs evaluate) ||
        fail "the README's C example does not link against $1"
    "$build/c_example" | cmp -s - "$build/c_example.expected" ||
        fail "the README's C example prints '$("$build/c_example")'"
}

cmake --install "$release" --prefix "$scratch/installed" >/dev/null
check_tree "$scratch/installed"
check_library "$scratch/installed"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$release/CMakeCache.txt")
# Checks the program and the development package, each of its own name,
# version and architecture, unpacked into one tree as both installed would be.
for package in evaluate libevaluate-dev; do
    deb=$(ls "$release/${package}_"*.deb)
    [ "$(dpkg-deb -f "$deb" Package)" = "$package" ] || fail "$deb is not named $package"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$deb is not version $version"
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
        fail "$deb is not for $(dpkg --print-architecture)"
    dpkg-deb -x "$deb" "$scratch/deb"
done
dpkg-deb -c "$release"/evaluate_*.deb | grep -q -e '\.a$' -e '\.h$' &&
    fail "the program's package holds the library's files"
check_tree "$scratch/deb/usr"
check_library "$scratch/deb/usr"
lintian --fail-on error,warning "$release"/evaluate_*.deb "$release"/libevaluate-dev_*.deb ||
    fail "lintian finds fault with the Debian packages"

# Checks the RPM packages: the same two parts, with the files each should hold.
for package in evaluate evaluate-devel; do
    rpm=$(ls "$release/$package-$version"-*.rpm)
    files=$(rpm -qlp "$rpm" 2>/dev/null)
    case $package in
        evaluate) wanted="/usr/bin/evaluate /usr/share/man/man1/evaluate.1.gz" ;;
        *)
            wanted="/usr/include/evaluate.h /usr/include/evaluate_c.h libevaluate.a"
            wanted="$wanted evaluate-config.cmake evaluate.pc"
            ;;
    esac
    for file in $wanted; do
        echo "$files" | grep -q "$file\$" || fail "$rpm lacks $file"
    done
    (mkdir -p "$scratch/rpm" && cd "$scratch/rpm" && rpm2cpio "$rpm" | cpio -idm --quiet) ||
        fail "$rpm does not unpack"
done
check_tree "$scratch/rpm/usr"
check_library "$scratch/rpm/usr"

# Checks that the same commit built again in another directory gives the
# same program and Debian packages, byte for byte. A tree with changes not
# yet committed cannot be built again from its commit.
if [ -z "$(git -C "$source" status --porcelain)" ]; then
    git clone --quiet "$source" "$scratch/again"
    (cd "$scratch/again" && cmake --workflow --preset package >/dev/null) ||
        fail "the second build of the same commit failed"
    arch=$(dpkg --print-architecture)
    for file in evaluate "evaluate_${version}_$arch.deb" "libevaluate-dev_${version}_$arch.deb"; do
        cmp -s "$release/$file" "$scratch/again/build/release/$file" ||
            fail "$file differs when the same commit is built again elsewhere"
    done
    reproduced=", built again the same"
else
    echo "packages: the tree has changes not committed; not built again to compare"
fi

mkdir "$scratch/tgz"
tar -xzf "$release"/evaluate-*.tar.gz -C "$scratch/tgz"
check_tree "$(echo "$scratch"/tgz/evaluate-*)"

if [ -n "$windows" ]; then
    zip=$(ls "$windows"/evaluate-*.zip)
    contents=$(cmake -E tar tf "$zip")
    for file in bin/evaluate.exe share/doc/evaluate/README.md share/doc/evaluate/LICENSE; do
        echo "$contents" | grep -q "/$file\$" || fail "$zip lacks $file"
    done
    mkdir "$scratch/zip"
    (cd "$scratch/zip" && cmake -E tar xf "$zip")
    writes_the_line "$(echo "$scratch"/zip/evaluate-*)/bin/evaluate.exe" "$wine" '\r\n'
fi
echo "packages: install tree, Debian and RPM packages, tarball${windows:+ and $(basename "$zip")} hold a working program; the library builds into programs that write its lines; lintian is content${reproduced:-}"
