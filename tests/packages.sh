#!/bin/sh
# Checks what a user installs: `cmake --install` from the release build, the
# Debian package and the tarball that cpack made there, each unpacked into a
# scratch directory, whose program must write the right line and whose
# manual page must render without a warning; and, given a Windows build
# directory, that its zip holds the program and its documents, and that the
# program writes the right line under wine.
#
#     tests/packages.sh RELEASE_BUILD_DIR [WINDOWS_BUILD_DIR]
set -eu

wine=$(cd "$(dirname "$0")/../cmake" && pwd)/wine.sh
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

# An installed tree: the program, its manual page and its documents.
check_tree() {
    writes_the_line "$1/bin/evaluate"
    for file in share/man/man1/evaluate.1 share/doc/evaluate/README.md share/doc/evaluate/LICENSE; do
        [ -f "$1/$file" ] || fail "$1 lacks $file"
    done
    warnings=$(man --warnings -E UTF-8 -l "$1/share/man/man1/evaluate.1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the manual page in $1 renders with warnings: $warnings"
}

cmake --install "$release" --prefix "$scratch/installed" >/dev/null
check_tree "$scratch/installed"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$release/CMakeCache.txt")
deb=$(ls "$release"/evaluate_*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = evaluate ] || fail "$deb is not named evaluate"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$deb is not version $version"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "$deb is not for $(dpkg --print-architecture)"
dpkg-deb -x "$deb" "$scratch/deb"
check_tree "$scratch/deb/usr"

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
echo "packages: install tree, $(basename "$deb"), tarball${windows:+ and $(basename "$zip")} hold a working program"
