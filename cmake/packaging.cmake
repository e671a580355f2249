# packaging.cmake -- the packages of what the install rules put in place.

# Makes on Linux a tarball of all of it and a package of each part, as
# Debian and Fedora split a tool and its library: the program, the shared
# library and what building against the library needs; on Windows a zip.
set(CPACK_PACKAGE_VENDOR "The evaluate developers")
set(CPACK_PACKAGE_CONTACT "The evaluate developers <evaluate@example.org>")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

# Configured for making the packages (the package preset), stops before
# anything is built where a program that CPack's Debian generator runs is
# missing, and names the packages to install: file, which tells it the shared
# objects, and dpkg-dev's dpkg-shlibdeps, without which it would make
# packages that name none of the libraries they need.
option(PACKAGING "Stop where a program that making the packages needs is missing" OFF)
if(PACKAGING AND NOT WIN32)
    set(missing_programs)
    set(missing_packages)
    foreach(needed file=file dpkg-shlibdeps=dpkg-dev)
        string(REGEX REPLACE "=.*" "" program ${needed})
        string(REGEX REPLACE ".*=" "" package ${needed})
        string(MAKE_C_IDENTIFIER "package_tool_${program}" found)
        find_program(${found} ${program} NO_CACHE)
        if(NOT ${found})
            list(APPEND missing_programs ${program})
            list(APPEND missing_packages ${package})
        endif()
    endforeach()
    list(LENGTH missing_programs missing)
    if(missing)
        list(JOIN missing_programs " and " programs)
        list(JOIN missing_packages " " packages)
        set(what "the program ${programs}, which is")
        if(missing GREATER 1)
            set(what "the programs ${programs}, which are")
        endif()
        message(FATAL_ERROR "Making the packages needs ${what} not installed. "
            "Install, as root:\n  apt-get install -y ${packages}\nand run the package preset again.")
    endif()
endif()

# Makes RPM packages too where rpmbuild is there to make them.
if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR DEB TGZ)
    find_program(RPMBUILD rpmbuild)
    if(RPMBUILD)
        list(APPEND CPACK_GENERATOR RPM)
    endif()
endif()

# Stamps the packages' files with the time of the project's last changelog
# entry, as Debian's own packages are stamped, so that the same sources give
# the same packages, byte for byte, built from a clone, a copy without git or
# a source tarball alike: CPack takes it from SOURCE_DATE_EPOCH, which the
# options file below sets when it packs, unless it is set.
file(STRINGS doc/changelog signature REGEX "^ -- " LIMIT_COUNT 1)
if(NOT signature MATCHES
        "  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([-+])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "doc/changelog: no date in the entry's last line: ${signature}")
endif()
set(day ${CMAKE_MATCH_1})
set(month_name ${CMAKE_MATCH_2})
set(year ${CMAKE_MATCH_3})
set(time_of_day "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
set(zone "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
# Counts the days since 1970-01-01 with years that start in March, so that a
# leap day is a year's last (Howard Hinnant's days_from_civil).
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND month_names ${month_name} month)
if(month LESS 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 10")
else()
    math(EXPR month "${month} - 2")
endif()
math(EXPR days "${year} * 365 + ${year} / 4 - ${year} / 100 + ${year} / 400
    + (153 * ${month} + 2) / 5 + ${day} - 1 - 719468")
math(EXPR changelog_time "${days} * 86400 + ${time_of_day} - ${zone}")

# Makes each package of a group of the parts of one name: the part all
# layouts share, and each system's own (install.cmake).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${package_parts})
set(rpm_components)
foreach(part ${package_parts})
    list(APPEND CPACK_COMPONENTS_ALL debian_${part})
    list(APPEND rpm_components rpm_${part})
    string(TOUPPER ${part} PART)
    foreach(component ${part} debian_${part} rpm_${part})
        string(TOUPPER ${component} COMPONENT)
        set(CPACK_COMPONENT_${COMPONENT}_GROUP ${part})
    endforeach()
    set(CPACK_DEBIAN_${PART}_PACKAGE_NAME ${debian_package_${part}})
    set(CPACK_RPM_${PART}_PACKAGE_NAME ${rpm_package_${part}})
endforeach()

# Each package format takes its own parts of the install (install.cmake):
# the Debian packages and the tarball Debian's layout, the RPM packages the
# RPM system's, chosen when CPack reads this file for each format; the zip
# takes the program's part and the DLL's. Each Debian package's description begins
# with its own summary, which the project's would otherwise go before.
file(WRITE ${PROJECT_BINARY_DIR}/package_options.cmake
    "if(CPACK_GENERATOR STREQUAL RPM)\n"
    "    set(CPACK_COMPONENTS_ALL ${package_parts} ${rpm_components})\n"
    "endif()\n"
    "if(CPACK_GENERATOR STREQUAL DEB)\n"
    "    unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)\n"
    "endif()\n")
file(APPEND ${PROJECT_BINARY_DIR}/package_options.cmake
    "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
    "    set(ENV{SOURCE_DATE_EPOCH} ${changelog_time})\n"
    "endif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/package_options.cmake)
if(WIN32)
    set(CPACK_INSTALL_CMAKE_PROJECTS
        "${PROJECT_BINARY_DIR};evaluate;program;/" "${PROJECT_BINARY_DIR};evaluate;windows_library;/")
endif()

# The program is linked statically and depends on nothing; the shared
# library on the C and C++ runtimes it links, found by dpkg-shlibdeps, and it
# tells the packages built against it which version of it they need; the
# development files on the shared library of their own version.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION math)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
# The shared library's package tells what to depend on in a shlibs file of
# its own: CPack would write one for every package, and warns of the Python
# module, which has no soname, being left out of it.
file(WRITE ${PROJECT_BINARY_DIR}/debian_runtime/shlibs
    "libevaluate ${PROJECT_VERSION_MAJOR} ${debian_package_runtime} (>= ${PROJECT_VERSION})\n")
# The control files of every package carry the modes Debian's policy gives
# them, not those of the source tree, which a tarball may set otherwise.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The shared library's package updates the linker cache by the ldconfig
# trigger, not by scripts of its own.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    ${PROJECT_BINARY_DIR}/debian_runtime/shlibs
    ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian_runtime/triggers
    ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian_runtime/postinst
    ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian_runtime/postrm)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${debian_package_runtime} (= ${PROJECT_VERSION})")
# Makes the Python package need the Python of the version it was built for,
# and the C and C++ runtimes it links; it compiles its Python files when it
# is installed and removes them before it is removed.
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian_python/postinst
    ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian_python/prerm)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3 (>= ${python_version}~), python3 (<< ${python_next_version})")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_LICENSE MIT)
# Each package's summary line, and the text below it.
set(summary_program "${PROJECT_DESCRIPTION}")
set(summary_runtime "evaluator of arithmetic expressions to the last bit - shared library")
set(summary_development "evaluator of arithmetic expressions to the last bit - development files")
set(summary_python "evaluator of arithmetic expressions to the last bit - Python 3 module")
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION
    "evaluate reads an arithmetic expression (decimal numbers, + - * / and
round brackets) from input.txt in the current directory and writes its value
to output.txt as one line in a fixed scientific notation, such as
1.40000000000000E+0001 for 2+3*4. Every step is computed as the x87 unit
computes it, with a 64-bit significand, on every machine, so the line is the
same to the last bit everywhere. Every input gets a line; only where
output.txt cannot be written does it report an error, with exit status 1.
See evaluate(1).")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "The evaluator of the evaluate program as a shared library, for C++, C and
other languages: the value of an expression given as the bytes of an input
file, where the expression ended, and the line the program writes for a
value, the same to the last bit on every machine.")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "What building against the evaluate library needs: the C++ header evaluate.h,
the C header evaluate_c.h, the static library, the shared library's link
name, a CMake package (find_package(evaluate), target evaluate::evaluate)
and a pkg-config file (evaluate).")
set(CPACK_COMPONENT_PYTHON_DESCRIPTION
    "The evaluator of the evaluate program as the Python 3 module x87eval:
x87eval.value(), x87eval.line() and x87eval.evaluation_of() of bytes or a
str, the same to the last bit on every machine, and python3 -m x87eval
FILE..., which prints the line the program writes for each file, one line
per file, in order.")
foreach(part ${package_parts})
    string(TOUPPER ${part} PART)
    set(CPACK_DEBIAN_${PART}_DESCRIPTION "${summary_${part}}\n${CPACK_COMPONENT_${PART}_DESCRIPTION}")
    set(CPACK_RPM_${PART}_PACKAGE_SUMMARY "${summary_${part}}")
endforeach()

# Makes RPM packages of the same parts. The development files need the shared
# library of their own version; rpmbuild finds what the shared library and the
# Python module need. None owns a directory that the system's own packages
# own, nor links under /usr/lib/.build-id; and the packages of one commit are
# the same byte for byte: they name no build host, carry the time of the
# commit as their build time, and every file carries that time too, not only
# those newer (rpmbuild would keep the time an older source file has where it
# is built).
set(CPACK_RPM_COMPONENT_INSTALL ON)
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_DEVELOPMENT_PACKAGE_REQUIRES "${rpm_package_runtime} = ${PROJECT_VERSION}")
set(CPACK_RPM_PYTHON_PACKAGE_REQUIRES "python(abi) = ${python_version}")
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/man /usr/share/man/man1 /usr/share/licenses
    /usr/${rpm_libdir}/cmake /usr/${rpm_libdir}/pkgconfig
    /usr/${rpm_libdir}/python${python_version} /usr/${rpm_libdir}/python${python_version}/site-packages)
set(CPACK_RPM_SPEC_MORE_DEFINE "%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _build_id_links none
%define __arch_install_post find $RPM_BUILD_ROOT -exec touch -h -d @$SOURCE_DATE_EPOCH {} +")

# The RPM packages' changelog is the project's, doc/changelog, turned from
# Debian's format into RPM's.
file(READ doc/changelog changelog)
string(REGEX REPLACE
    "evaluate \\(([^)]*)\\)[^\n]*\n\n((  [^\n]*\n)*)\n -- ([^\n]*)  ([A-Za-z]+), ([0-9]+) ([A-Za-z]+) ([0-9]+) [^\n]*\n*"
    "* \\5 \\7 \\6 \\8 \\4 - \\1\n\\2\n" changelog "${changelog}")
string(REPLACE "\n  * " "\n- " changelog "${changelog}")
string(REPLACE "\n    " "\n  " changelog "${changelog}")
string(STRIP "${changelog}" changelog)
file(WRITE ${PROJECT_BINARY_DIR}/rpm_changelog "${changelog}\n")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS doc/changelog)
set(CPACK_RPM_CHANGELOG_FILE ${PROJECT_BINARY_DIR}/rpm_changelog)

include(CPack)
