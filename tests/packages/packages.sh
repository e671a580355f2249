#!/bin/sh
# packages.sh -- checks what a user installs: the install tree, the Debian
# and RPM packages, the tarball and the Windows zip.
#
# Checks `cmake --install` from the release build, the Debian and RPM packages
# and the tarball that cpack made there, each unpacked into a scratch
# directory, whose program must write the right line and whose manual page
# must render without a warning, and against whose library a program builds
# (in C++ with CMake's find_package and with pkg-config, in C with
# find_package), and writes the program's lines, with the shared library,
# which exports only the library's calls, and with the archive, in a program
# and in a plug-in, and whose Python package, found by the system's Python,
# gives the program's lines too; each package needs what it loads; the
# packages' pkg-config file gives plain flags; the RPM packages are laid out
# as RPM systems have them, with the project's changelog, and name no build
# host, and no time but that of the changelog's newest entry; the README's
# C++, C and Python examples build and print what the README says; lintian
# finds no fault with the Debian packages; the README's install, run as
# written on a fresh clone, installs a working tree without the packages' own
# documents; the package preset stops, naming what to install, where file or
# dpkg-shlibdeps is missing; and the same commit, built again elsewhere, from
# a clone or from a tree without git, gives the same program and packages.
# Each tree's README leads, by every link, to a document it holds. Given a
# Windows build directory, its zip must hold the program, the README with its
# documents and the licence and nothing else, and the program write the
# right line under wine.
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

# The README in the folder $1 and the documents beside it in doc lead by
# every link to a file there, and to a heading of it where the link names
# one (by its anchor: the heading in lower case, spaces as hyphens, no
# punctuation); a link to a page elsewhere is left alone.
links_hold() {
    for page in "$1/README.md" "$1"/doc/*.md; do
        for link in $(grep -o '](\([^)]*\))' "$page" | sed 's/^](\(.*\))$/\1/' | grep -v '://'); do
            target=$(dirname "$page")/${link%%#*}
            [ -n "${link%%#*}" ] || target=$page
            [ -e "$target" ] || fail "$page links to $link, which is not there"
            case $link in
                *#*) sed -n 's/^#\{1,6\} //p' "$target" | tr 'A-Z ' 'a-z-' | tr -cd 'a-z0-9_\n-' |
                    grep -qx -- "${link#*#}" || fail "$page links to $link, a heading $target lacks" ;;
            esac
        done
    done
}

# An installed tree: the program, its manual page and its documents, as a
# plain install lays them out unless other documents are given after the
# tree. A plain install, no package, has none of the documents that Debian
# asks of a package, nor what lintian is told.
check_tree() {
    tree=$1
    shift
    if [ $# -eq 0 ]; then
        set -- share/doc/evaluate/README.md share/doc/evaluate/LICENSE
        for packaged in share/lintian share/doc/evaluate/copyright share/doc/evaluate/changelog.gz \
            share/doc/libevaluate1 share/doc/libevaluate-dev share/doc/python3-evaluate; do
            [ ! -e "$tree/$packaged" ] || fail "$tree, no package, has $packaged"
        done
    fi
    writes_the_line "$tree/bin/evaluate"
    for file in share/man/man1/evaluate.1.gz "$@"; do
        [ -f "$tree/$file" ] || fail "$tree lacks $file"
    done
    links_hold "$tree/share/doc/evaluate"
    warnings=$(man --warnings -E UTF-8 -l "$tree/share/man/man1/evaluate.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the manual page in $tree renders with warnings: $warnings"
}

# Inputs for the library, written with printf's escapes, and one deep enough
# that its brackets take the heap's levels beyond the first megabyte.
mkdir "$scratch/inputs"
n=0
for input in '2+3*4' '1/3' '33248614999999996' '0.336' '(2\r\n*3' '1+2\032+3' '2+\n3' \
    '-(2+3)' '(0-1)*0' '1/0' '-1/0' '0/0' '' 'abc' '1/1000000000000000000000'; do
    n=$((n + 1))
    printf -- "$input" >"$scratch/inputs/$n"
done
awk 'BEGIN { for (i = 0; i < 300000; ++i) printf "("; printf "7"; for (i = 0; i < 300000; ++i) printf ")" }' \
    >"$scratch/inputs/deep"

# The lines the program at $1 writes for the inputs, one a line.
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

# A tree's library, used by a program built against it with find_package
# and with pkg-config, gives the lines of the tree's program; and the
# README's example prints what the README says it prints. Any further
# arguments go to CMake when it configures that program.
check_library() {
    tree=$1
    shift
    expected=$(program_lines "$tree/bin/evaluate")

    # Every name the library defines is in namespace evaluate, or begins with
    # evaluate_ for C, so that none meets a name of the program it is linked
    # into.
    library=$(find "$tree" -name libevaluate.a)
    stray=$(nm --defined-only -C "$library" | grep ' [BDRTVW] ' |
        grep -v -e ' evaluate::' -e ' evaluate_' -e ' std::' -e ' __gnu_cxx::' -e ' DW\.ref\.' \
            -e ' typeinfo' -e ' vtable' ||
        true)
    [ -z "$stray" ] || fail "the library in $tree defines names outside namespace evaluate: $stray"

    # The shared library is found by its major version and exports the
    # library's calls alone, each under that version.
    shared=$(find "$tree" -name libevaluate.so.1)
    [ -n "$shared" ] || fail "$tree has no libevaluate.so.1"
    soname=$(readelf -d "$shared" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    [ "$soname" = libevaluate.so.1 ] || fail "$shared is named '$soname'"
    exported=$(nm -D --defined-only "$shared" | awk '{ print $3 }' | c++filt | sort)
    public=$(printf '%s@@EVALUATE_1\n' EVALUATE_1 evaluate_evaluation_of evaluate_line \
        evaluate_line_of_value evaluate_value evaluate_version \
        'evaluate::evaluation_of(std::basic_string_view<char, std::char_traits<char> >)' \
        'evaluate::line[abi:cxx11](double)' \
        'evaluate::line[abi:cxx11](std::basic_string_view<char, std::char_traits<char> >)' \
        'evaluate::value(std::basic_string_view<char, std::char_traits<char> >)' |
        sed 's/^EVALUATE_1@@EVALUATE_1$/EVALUATE_1/' | sort)
    [ "$exported" = "$public" ] || fail "$shared exports other names than the library's calls: $exported"

    # Linked with the shared library by default, and with the archive where
    # asked; the plug-in carries the archive.
    build=$(mktemp -d "$scratch/consumer.XXXX")
    cmake -S "$source/tests/packages/consumer" -B "$build" -DCMAKE_PREFIX_PATH="$tree" "$@" >/dev/null ||
        fail "find_package(evaluate) finds no package in $tree"
    cmake --build "$build" >/dev/null || fail "a program does not build against $tree with CMake"
    readelf -d "$build/consumer" | grep -q 'NEEDED.*\[libevaluate\.so\.1\]' ||
        fail "evaluate::evaluate from $tree is not the shared library"
    static=$(mktemp -d "$scratch/consumer.XXXX")
    cmake -S "$source/tests/packages/consumer" -B "$static" -DCMAKE_PREFIX_PATH="$tree" \
        -Devaluate_USE_STATIC_LIBS=ON "$@" >/dev/null && cmake --build "$static" >/dev/null ||
        fail "a program does not build against the archive in $tree with CMake"
    readelf -d "$static/consumer" | grep -q 'NEEDED.*libevaluate' &&
        fail "evaluate::evaluate from $tree with evaluate_USE_STATIC_LIBS is not the archive"
    readelf -d "$build/libplugin.so" | grep -q 'NEEDED.*libevaluate' &&
        fail "the plug-in built against $tree does not carry the archive"
    for program in "$build/consumer" "$build/consumer_c" "$static/consumer" "$static/consumer_c" \
        "$build/plugin_host $build/libplugin.so"; do
        [ "$($program "$scratch"/inputs/*)" = "$expected" ] ||
            fail "the library in $tree, found by CMake, gives ${program##*/} other lines than the program"
    done

    # A file that names /usr plainly is pointed at the tree it was unpacked into.
    pc_dir=$(dirname "$(find "$tree" -name evaluate.pc)")
    flags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --define-variable=prefix="$tree" --cflags --libs evaluate) ||
        fail "pkg-config finds no evaluate in $pc_dir"
    c++ -std=c++17 -o "$build/by_pkg_config" "$source/tests/packages/consumer/consumer.cpp" $flags ||
        fail "a program does not build against $tree with pkg-config"
    shared_dir=$(dirname "$shared")
    [ "$(LD_LIBRARY_PATH=$shared_dir "$build/by_pkg_config" "$scratch"/inputs/*)" = "$expected" ] ||
        fail "the library in $tree, found by pkg-config, gives other lines than the program"

    readme_example cpp "$build/example"
    c++ -std=c++17 -o "$build/example" "$build/example.cpp" $flags ||
        fail "the README's example does not build against $tree"
    LD_LIBRARY_PATH=$shared_dir "$build/example" | cmp -s - "$build/example.expected" ||
        fail "the README's example prints '$(LD_LIBRARY_PATH=$shared_dir "$build/example")'"

    # C compiled as C99, without a warning from the header, and linked by
    # the C compiler with the shared library, as the README says.
    readme_example c "$build/c_example"
    cc -std=c99 -Wall -Wextra -pedantic -Werror -o "$build/c_example" "$build/c_example.c" $flags ||
        fail "the README's C example does not build against $tree"
    LD_LIBRARY_PATH=$shared_dir "$build/c_example" | cmp -s - "$build/c_example.expected" ||
        fail "the README's C example prints '$(LD_LIBRARY_PATH=$shared_dir "$build/c_example")'"

    # The Python package, where the system's Python finds it in this tree:
    # its batch tool and the README's example.
    module=$(find "$tree" -path '*-packages/x87eval/__init__.py')
    [ -n "$module" ] || fail "$tree has no Python package x87eval"
    python_path=$(dirname "$(dirname "$module")")
    [ "$(cd "$scratch" && PYTHONPATH=$python_path /usr/bin/python3 -m x87eval inputs/*)" = "$expected" ] ||
        fail "the Python package in $tree gives other lines than the program"
    readme_example python "$build/python_example"
    (cd "$scratch" && PYTHONPATH=$python_path /usr/bin/python3 "$build/python_example.python") |
        cmp -s - "$build/python_example.expected" ||
        fail "the README's Python example prints other lines with the package in $tree"
}

# The pkg-config file in a system's package names its directories plainly:
# /usr, and the library directory $2 under it; pkg-config leaves out what the
# system's compiler searches anyway, so that only the flags $3 are left.
check_system_pc() {
    pc_dir=$1/usr/$2/pkgconfig
    for variable in prefix=/usr includedir=/usr/include libdir=/usr/$2; do
        value=$(PKG_CONFIG_PATH=$pc_dir pkg-config --variable="${variable%%=*}" evaluate)
        [ "$value" = "${variable#*=}" ] || fail "$pc_dir/evaluate.pc gives ${variable%%=*} '$value'"
    done
    flags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs evaluate)
    [ "$(echo $flags)" = "$3" ] || fail "$pc_dir/evaluate.pc gives the flags '$flags', not '$3'"
}

cmake --install "$release" --prefix "$scratch/installed" >/dev/null
check_tree "$scratch/installed"
check_library "$scratch/installed"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$release/CMakeCache.txt")
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$release/CMakeCache.txt")
arch=$(dpkg --print-architecture)
# The program, the shared library, the development package and the Python
# package, each of its own name, version and architecture, unpacked into one
# tree as all installed would be.
debs="evaluate libevaluate1 libevaluate-dev python3-x87eval"
for package in $debs; do
    deb=$release/${package}_${version}_$arch.deb
    [ "$(dpkg-deb -f "$deb" Package)" = "$package" ] || fail "$deb is not named $package"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$deb is not version $version"
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "$deb is not for $arch"
    dpkg-deb -x "$deb" "$scratch/deb"
done
dpkg-deb -c "$release/evaluate_${version}_$arch.deb" | grep -q -e '\.a$' -e '\.h$' -e '\.so' &&
    fail "the program's package holds the library's files"
[ "$(dpkg-deb -c "$release/libevaluate1_${version}_$arch.deb" | grep -c -e '\.a$' -e '\.h$' -e '\.so ')" = 0 ] ||
    fail "the shared library's package holds the development files"
dpkg-deb -I "$release/libevaluate1_${version}_$arch.deb" shlibs | grep -qx "libevaluate 1 libevaluate1 (>= $version)" ||
    fail "the shared library's package tells other packages no version of it to depend on"
# Each package needs what it loads: the development files their shared
# library, the shared library and the Python module their runtimes, the
# module the Python it was built for, which compiles its files.
python_version=$(/usr/bin/python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
for needs in "libevaluate-dev libevaluate1 (= $version)" "libevaluate1 libstdc++6" \
    "python3-x87eval libstdc++6" "python3-x87eval python3 (>= $python_version~)"; do
    package=${needs%% *}
    dpkg-deb -f "$release/${package}_${version}_$arch.deb" Depends | grep -qF "${needs#* }" ||
        fail "$package does not depend on ${needs#* }"
done
dpkg-deb -I "$release/python3-x87eval_${version}_$arch.deb" postinst | grep -q 'py3compile -p python3-x87eval' ||
    fail "python3-x87eval does not compile its Python files when it is installed"
check_tree "$scratch/deb/usr" share/doc/evaluate/README.md share/doc/evaluate/LICENSE \
    share/lintian/overrides/evaluate share/lintian/overrides/libevaluate1 \
    $(for package in $debs; do echo share/doc/$package/copyright share/doc/$package/changelog.gz; done)
check_library "$scratch/deb/usr"
check_system_pc "$scratch/deb" "$libdir" "-levaluate"
lintian --fail-on error,warning $(for package in $debs; do echo "$release/${package}_${version}_$arch.deb"; done) ||
    fail "lintian finds fault with the Debian packages"

# The RPM packages: the same parts, with the files each should hold, the
# library and the Python package where RPM systems have them, and no
# directory but their own; no file of Debian's layout; the project's
# changelog; what each needs; the build host and time that every build of
# the commit names.
rpm_libdir=$(rpm --eval %_libdir)
maintainer=$(sed -n 's/^ -- \(.*>\)  .*/\1/p' "$source/doc/changelog" | head -1)
build_time=${SOURCE_DATE_EPOCH:-$(date -d "$(sed -n 's/^ -- .*>  //p' "$source/doc/changelog" | head -1)" +%s)}
for package in evaluate evaluate-libs evaluate-devel python3-x87eval; do
    rpm=$(ls "$release/$package-$version"-*.rpm)
    files=$(rpm -qlp "$rpm" 2>/dev/null)
    case $package in
        evaluate) wanted="/usr/bin/evaluate /usr/share/man/man1/evaluate.1.gz
            /usr/share/doc/evaluate/README.md /usr/share/licenses/evaluate/LICENSE" ;;
        evaluate-libs) wanted="$rpm_libdir/libevaluate.so.1 $rpm_libdir/libevaluate.so.$version
            /usr/share/licenses/evaluate-libs/LICENSE" ;;
        python3-x87eval) wanted="$rpm_libdir/$(/usr/bin/python3 -c 'import sys; print("python%d.%d" % sys.version_info[:2])')/site-packages/x87eval/__init__.py
            /usr/share/licenses/python3-x87eval/LICENSE" ;;
        *) wanted="/usr/include/evaluate.h /usr/include/evaluate_c.h /usr/include/evaluate_api.h
            $rpm_libdir/libevaluate.a $rpm_libdir/libevaluate.so
            $rpm_libdir/cmake/evaluate/evaluate-config.cmake $rpm_libdir/pkgconfig/evaluate.pc
            /usr/share/licenses/evaluate-devel/LICENSE" ;;
    esac
    for file in $wanted; do
        echo "$files" | grep -qx "$file" || fail "$rpm lacks $file"
    done
    debian=$(echo "$files" | grep -e /lintian/ -e /libevaluate-dev -e /copyright -e /changelog \
        -e "/$libdir/" -e /dist-packages/ || true)
    [ -z "$debian" ] || fail "$rpm holds files of Debian's layout: $debian"
    directories=$(rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$rpm" 2>/dev/null |
        sed -n 's/^d[^ ]* //p' |
        grep -v -e '/evaluate$' -e '/doc/evaluate/doc$' -e '/evaluate-libs$' -e '/evaluate-devel$' -e '/python3-x87eval$' \
            -e '/site-packages/x87eval$' || true)
    [ -z "$directories" ] || fail "$rpm owns directories not its own: $directories"
    changelog=$(rpm -qp --changelog "$rpm" 2>/dev/null | head -1)
    case $changelog in
        "* "*" $maintainer - $version") ;;
        *) fail "$rpm has the changelog entry '$changelog', not the project's" ;;
    esac
    host_and_time=$(rpm -qp --qf '%{BUILDHOST} %{BUILDTIME}' "$rpm" 2>/dev/null)
    [ "$host_and_time" = "reproducible $build_time" ] ||
        fail "$rpm names the build host and time '$host_and_time'"
    requires=$(rpm -qp --requires "$rpm" 2>/dev/null)
    case $package in
        evaluate-libs) needed="libstdc++.so.6()" ;;
        evaluate-devel) needed="evaluate-libs = $version" ;;
        python3-x87eval) needed="python(abi) = $python_version" ;;
        *) needed="" ;;
    esac
    [ -z "$needed" ] || echo "$requires" | grep -qF "$needed" || fail "$rpm does not require $needed"
    file_times=$(rpm -qp --qf '[%{FILEMTIMES}\n]' "$rpm" 2>/dev/null | sort -u)
    [ "$file_times" = "$build_time" ] || fail "$rpm holds files of the times $(echo $file_times)"
    (mkdir -p "$scratch/rpm" && cd "$scratch/rpm" && rpm2cpio "$rpm" | cpio -idm --quiet) ||
        fail "$rpm does not unpack"
done
check_tree "$scratch/rpm/usr" share/doc/evaluate/README.md share/licenses/evaluate/LICENSE
# CMake looks for packages in lib64 on an RPM system, but not on Debian.
echo 'set_property(GLOBAL PROPERTY FIND_LIBRARY_USE_LIB64_PATHS ON)' >"$scratch/rpm_system.cmake"
check_library "$scratch/rpm/usr" -DCMAKE_PROJECT_INCLUDE="$scratch/rpm_system.cmake"
check_system_pc "$scratch/rpm" "${rpm_libdir#/usr/}" "-L$rpm_libdir -levaluate"

# The README's install, run as written on a fresh clone: the sample, then
# `cmake --install` from its build, here into a scratch prefix.
git clone --quiet "$source" "$scratch/again"
(cd "$scratch/again" && cmake --workflow --preset sample >/dev/null &&
    cmake --install build/release --prefix "$scratch/readme" >/dev/null) ||
    fail "the README's install fails on a fresh clone"
check_tree "$scratch/readme"
check_library "$scratch/readme"

# The package preset, where a program it needs is missing, stops before it
# builds anything, with one message that names the package to install.
# CMake looks for programs beyond PATH, so each is hidden from that command
# alone, by a file that cannot run mounted over it in a mount namespace of
# its own.
mkdir "$scratch/unpacked"
git -C "$source" archive HEAD | tar -x -C "$scratch/unpacked"
if unshare -m true 2>/dev/null; then
    : >"$scratch/not_a_program"
    for needed in file=file dpkg-shlibdeps=dpkg-dev; do
        program=$(readlink -f "$(command -v "${needed%%=*}")")
        log=$scratch/missing_${needed%%=*}.log
        if (cd "$scratch/unpacked" && unshare -m sh -c 'mount --bind "$1" "$2" && exec cmake --workflow --preset package' \
            sh "$scratch/not_a_program" "$program") >"$log" 2>&1; then
            fail "the package preset without ${needed%%=*} succeeded"
        fi
        # CMake wraps the message's lines.
        said=$(tr -s ' \n' '  ' <"$log")
        case $said in
            *"needs the program ${needed%%=*}, which is not installed. Install, as root: apt-get install -y ${needed#*=} and"*) ;;
            *) fail "the package preset without ${needed%%=*} says: $(cat "$log")" ;;
        esac
        [ ! -e "$scratch/unpacked/build/release/evaluate" ] ||
            fail "the package preset without ${needed%%=*} built the program"
    done
    tools_checked="; the package preset stops where a tool it needs is missing"
else
    echo "packages: no mount namespace can be made here; the package preset is not run with a tool missing"
fi

# The same commit gives the same packages, byte for byte, from a clone and
# from a copy of its tree without git, as a source tarball is; and, where the
# tree has no changes not yet committed, as those made here. Their date is
# the changelog's, the same for all.
(cd "$scratch/again" && cmake --workflow --preset package >/dev/null) ||
    fail "the packages of a fresh clone could not be made"
(cd "$scratch/unpacked" && cmake --workflow --preset package >/dev/null) ||
    fail "the packages of the tree without git could not be made"
made=$(for package in $debs; do echo "${package}_${version}_$arch.deb"; done; cd "$release" && ls ./*-"$version"-*.rpm)
for file in evaluate $made "evaluate-$version-Linux.tar.gz"; do
    cmp -s "$scratch/again/build/release/$file" "$scratch/unpacked/build/release/$file" ||
        fail "$file differs between a clone and a copy of the tree without git"
done
if [ -z "$(git -C "$source" status --porcelain)" ]; then
    for file in evaluate $made; do
        cmp -s "$release/$file" "$scratch/again/build/release/$file" ||
            fail "$file differs when the same commit is built again elsewhere"
    done
    reproduced="; the commit built again elsewhere gives the same as here"
else
    echo "packages: the tree has changes not committed; its packages not compared with its commit's"
fi

mkdir "$scratch/tgz"
tar -xzf "$release/evaluate-$version-Linux.tar.gz" -C "$scratch/tgz"
check_tree "$(echo "$scratch"/tgz/evaluate-*)"

if [ -n "$windows" ]; then
    zip=$(ls "$windows/evaluate-$version"-*.zip)
    contents=$(cmake -E tar tf "$zip" | sed -n 's|^[^/]*/||; /[^/]$/p' | sort)
    wanted=$(printf '%s\n' bin/evaluate.dll bin/evaluate.exe include/evaluate_api.h include/evaluate_c.h \
        lib/evaluate.def lib/libevaluate.dll.a share/doc/evaluate/LICENSE share/doc/evaluate/README.md \
        $(cd "$source" && ls doc/*.md doc/*.png doc/*.svg | sed 's|^|share/doc/evaluate/|') | sort)
    [ "$contents" = "$wanted" ] || fail "$zip holds $(echo $contents), not $(echo $wanted)"
    mkdir "$scratch/zip"
    (cd "$scratch/zip" && cmake -E tar xf "$zip")
    unpacked=$(echo "$scratch"/zip/evaluate-*)
    links_hold "$unpacked/share/doc/evaluate"
    writes_the_line "$unpacked/bin/evaluate.exe" "$wine" '\r\n'

    # The DLL loads where there are only the system's DLLs, exports the C
    # calls alone, and carries the version in its resources.
    dll=$unpacked/bin/evaluate.dll
    cmake -D OBJDUMP=x86_64-w64-mingw32-objdump -D PROGRAM="$dll" \
        -P "$source/tests/program/system_dlls_only.cmake" >/dev/null ||
        fail "$dll imports other DLLs than the system's"
    exported=$(x86_64-w64-mingw32-objdump -p "$dll" |
        sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\t\[ *[0-9]*\] //p')
    public=$(printf '%s\n' evaluate_evaluation_of evaluate_line evaluate_line_of_value evaluate_value \
        evaluate_version)
    [ "$exported" = "$public" ] || fail "$dll exports $(echo $exported), not the C calls"
    resources=$(x86_64-w64-mingw32-windres -i "$dll" -O rc)
    for field in "FILEVERSION $(echo "$version" | sed 's/\./, /g'), 0" "VALUE \"FileVersion\", \"$version\"" \
        "VALUE \"ProductVersion\", \"$version\"" 'VALUE "OriginalFilename", "evaluate.dll"'; do
        echo "$resources" | grep -qF "$field" || fail "$dll has no $field in its version resource"
    done

    # A C program built with MinGW against the zip's headers runs under wine
    # with the DLL beside it, and writes the program's lines: linked with the
    # import library, as the README's MinGW example is, and with one that
    # dlltool makes from the definition file, as MSVC's lib makes one.
    consumer=$scratch/windows_consumer
    mkdir "$consumer"
    expected=$(program_lines "$release/evaluate")
    cp "$dll" "$consumer"
    x86_64-w64-mingw32-gcc -std=c99 -Wall -Wextra -pedantic -Werror -o "$consumer/consumer_c.exe" \
        "$source/tests/packages/consumer/consumer_c.c" -I "$unpacked/include" -L "$unpacked/lib" -levaluate ||
        fail "a C program does not build with MinGW against $zip"
    x86_64-w64-mingw32-dlltool -d "$unpacked/lib/evaluate.def" -l "$consumer/evaluate.lib" ||
        fail "dlltool makes no import library of $unpacked/lib/evaluate.def"
    x86_64-w64-mingw32-gcc -std=c99 -o "$consumer/consumer_def.exe" \
        "$source/tests/packages/consumer/consumer_c.c" -I "$unpacked/include" "$consumer/evaluate.lib" ||
        fail "a C program does not link with the import library made of evaluate.def"
    for program in consumer_c consumer_def; do
        lines=$(cd "$scratch" && "$wine" "$consumer/$program.exe" inputs/* | tr -d '\r') ||
            fail "$program.exe exited with $? under wine"
        [ "$lines" = "$expected" ] || fail "evaluate.dll gives $program.exe other lines than the program"
    done
    readme_example c "$consumer/example"
    x86_64-w64-mingw32-gcc -std=c99 -o "$consumer/example.exe" "$consumer/example.c" \
        -I "$unpacked/include" -L "$unpacked/lib" -levaluate ||
        fail "the README's C example does not build with MinGW against $zip"
    "$wine" "$consumer/example.exe" | tr -d '\r' | cmp -s - "$consumer/example.expected" ||
        fail "the README's C example prints other lines with evaluate.dll"
fi
echo "packages: install tree, Debian and RPM packages, tarball${windows:+ and $(basename "$zip")} hold a working program; the library builds into programs that write its lines; the README's install works; lintian is content; a clone and a tree without git give the same packages${tools_checked:-}${reproduced:-}"
