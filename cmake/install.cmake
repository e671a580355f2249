# install.cmake -- what installs, in parts that package apart: the program
# with its manual and documents; the shared library, which programs load;
# and for development the archive, the headers and the files that find the
# library, a CMake package giving evaluate::evaluate and a pkg-config file.
# The Python package, where it is built, is a part of its own (python/).

# Names the packages the parts go into as Debian and Fedora name a tool, its
# shared library (after the library's major version on Debian), what
# building against it needs, and a Python 3 module.
set(package_parts program runtime development)
set(debian_package_program evaluate)
set(debian_package_runtime libevaluate${PROJECT_VERSION_MAJOR})
set(debian_package_development libevaluate-dev)
set(debian_package_python python3-x87eval)
set(rpm_package_program evaluate)
set(rpm_package_runtime evaluate-libs)
set(rpm_package_development evaluate-devel)
set(rpm_package_python python3-x87eval)

install(TARGETS evaluate RUNTIME COMPONENT program)
# The README goes with the documents it links to, in a folder beside it as
# in the source tree, so that its links lead somewhere where it is installed.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
install(FILES doc/install.md doc/library.md doc/development.md doc/platforms.md doc/benchmark.md
        doc/page.png doc/benchmark.svg
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc COMPONENT program)
install(FILES ${public_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

# Installs the library into libdir: the shared library, where there is one,
# as the part runtime, and the rest as the part component: the archive and
# the shared library's link name, a CMake package giving evaluate::evaluate
# and a pkg-config file; any further argument, such as EXCLUDE_FROM_ALL,
# goes to every rule.
include(CMakePackageConfigHelpers)
write_basic_package_version_file(evaluate-config-version.cmake COMPATIBILITY SameMajorVersion)
function(install_library libdir component runtime)
    set(package_dir ${libdir}/cmake/evaluate)
    install(TARGETS libevaluate EXPORT ${component}
        ARCHIVE DESTINATION ${libdir} COMPONENT ${component} ${ARGN})
    # Installs the shared library without the permission to run it: it is
    # no program.
    if(TARGET libevaluate_shared)
        install(TARGETS libevaluate_shared EXPORT ${component}
            LIBRARY DESTINATION ${libdir} COMPONENT ${runtime} NAMELINK_COMPONENT ${component}
            PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ ${ARGN})
    endif()
    install(EXPORT ${component} FILE evaluate-targets.cmake NAMESPACE evaluate::
        DESTINATION ${package_dir} COMPONENT ${component} ${ARGN})
    configure_package_config_file(cmake/evaluate-config.cmake.in ${component}/evaluate-config.cmake
        INSTALL_DESTINATION ${package_dir})
    install(FILES
            ${PROJECT_BINARY_DIR}/${component}/evaluate-config.cmake
            ${PROJECT_BINARY_DIR}/evaluate-config-version.cmake
        DESTINATION ${package_dir} COMPONENT ${component} ${ARGN})

    # The pkg-config file names a system install's prefix, /usr, plainly, so
    # that pkg-config leaves out the compiler's own directories; under any
    # other prefix it finds the prefix from where it lies, so that the tree
    # can be installed anywhere, or unpacked anywhere. The prefix is known
    # only when it installs, so the file is completed then.
    file(RELATIVE_PATH pkgconfig_to_prefix /prefix/${libdir}/pkgconfig /prefix)
    set(pc_prefix @pc_prefix@)
    configure_file(cmake/evaluate.pc.in ${component}/evaluate.pc.in @ONLY)
    install(CODE "
        set(pc_prefix [[\${pcfiledir}/${pkgconfig_to_prefix}]])
        if(CMAKE_INSTALL_PREFIX STREQUAL /usr)
            set(pc_prefix /usr)
        endif()
        configure_file(${PROJECT_BINARY_DIR}/${component}/evaluate.pc.in
            ${PROJECT_BINARY_DIR}/${component}/evaluate.pc @ONLY)"
        COMPONENT ${component} ${ARGN})
    install(FILES ${PROJECT_BINARY_DIR}/${component}/evaluate.pc
        DESTINATION ${libdir}/pkgconfig COMPONENT ${component} ${ARGN})
endfunction()

# Windows has no manual pages: the README stands in for it there, and the
# zip carries the licence beside it. The DLL goes beside the program, with
# what building against it needs: the C headers, the import library for
# MinGW and the definition file from which MSVC makes one.
if(WIN32)
    install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
    install_library(${CMAKE_INSTALL_LIBDIR} development runtime)
    install(TARGETS evaluate_dll
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT windows_library
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT windows_library)
    install(FILES include/evaluate_c.h ${PROJECT_BINARY_DIR}/include/evaluate_api.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT windows_library)
    install(FILES library/evaluate.def DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT windows_library)
    return()
endif()

# Elsewhere the manual page goes compressed. gzip -n leaves out the name and
# time, so that the same sources give the same bytes.
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT evaluate.1.gz
    COMMAND ${GZIP} -9 -n -c evaluate.1 > evaluate.1.gz
    DEPENDS ${PROJECT_BINARY_DIR}/evaluate.1
    VERBATIM)
add_custom_command(OUTPUT changelog.gz
    COMMAND ${GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/doc/changelog > changelog.gz
    DEPENDS doc/changelog
    VERBATIM)
add_custom_target(compressed_documents ALL DEPENDS evaluate.1.gz changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/evaluate.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)

# Debian's layout, which a plain install gets too: the library in the
# multiarch directory. Each part's package carries the documents Debian asks
# of a package, the licence in its machine-readable copyright format and the
# changelog, compressed, in a folder of its name, and what lintian is told;
# a plain install is no package, and gets none of them.
file(READ LICENSE licence)
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" licence "${licence}")
file(WRITE ${PROJECT_BINARY_DIR}/copyright
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: evaluate\n"
    "\n"
    "Files: *\n"
    "Copyright: 2026 The evaluate developers\n"
    "License: Expat\n"
    " ${licence}")
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian_program)

# Installs the documents each package of a part carries: in Debian's
# layout the licence and the changelog; in the RPM system's the licence,
# where RPM keeps licences, the changelog going into the packages' headers.
function(install_part_documents part)
    install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${debian_package_${part}}
        COMPONENT debian_${part} EXCLUDE_FROM_ALL)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/licenses/${rpm_package_${part}}
        COMPONENT rpm_${part} EXCLUDE_FROM_ALL)
endfunction()
foreach(part ${package_parts})
    install_part_documents(${part})
endforeach()
# Linked statically on purpose: most of the start-up time of a dynamic
# program is the loader's, and the program runs once per expression.
install(FILES cmake/lintian-overrides RENAME evaluate
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT debian_program EXCLUDE_FROM_ALL)
install(FILES cmake/debian_runtime/lintian-overrides RENAME ${debian_package_runtime}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT debian_runtime EXCLUDE_FROM_ALL)
install_library(${CMAKE_INSTALL_LIBDIR} debian_development debian_runtime)

# The RPM system's layout, which only the RPM packages get: the library in
# lib64 on a 64-bit machine.
set(rpm_libdir lib)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(rpm_libdir lib64)
endif()
install_library(${rpm_libdir} rpm_development rpm_runtime EXCLUDE_FROM_ALL)
