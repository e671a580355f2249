# install.cmake -- the install rules.

# Installs two parts that package apart: the program with its manual and
# documents; and for development the library, its C++ and C headers and the
# files that find it, a CMake package giving evaluate::evaluate and a
# pkg-config file.
install(TARGETS evaluate RUNTIME COMPONENT program)
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)

# Windows has no manual pages: the README stands in for it there. Elsewhere
# the manual page goes compressed, as Debian has it, and each part carries
# the documents Debian asks of a package: the licence in its machine-readable
# copyright format and the changelog, compressed. gzip -n leaves out the
# name and time, so that the same sources give the same bytes.
if(NOT WIN32)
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
    foreach(part program development)
        set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/evaluate)
        if(part STREQUAL development)
            set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/libevaluate-dev)
        endif()
        install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
            DESTINATION ${doc_dir} COMPONENT ${part})
    endforeach()
    # Linked statically on purpose: most of the start-up time of a dynamic
    # program is the loader's, and the program runs once per expression.
    install(FILES cmake/lintian-overrides RENAME evaluate
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT program)
endif()

install(TARGETS libevaluate EXPORT evaluate-targets ARCHIVE COMPONENT development)
install(FILES include/evaluate.h ${PROJECT_BINARY_DIR}/include/evaluate_c.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/evaluate)
install(EXPORT evaluate-targets NAMESPACE evaluate::
    DESTINATION ${package_dir} COMPONENT development)
include(CMakePackageConfigHelpers)
configure_package_config_file(cmake/evaluate-config.cmake.in evaluate-config.cmake
    INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(evaluate-config-version.cmake COMPATIBILITY SameMajorVersion)
install(FILES
        ${PROJECT_BINARY_DIR}/evaluate-config.cmake
        ${PROJECT_BINARY_DIR}/evaluate-config-version.cmake
    DESTINATION ${package_dir} COMPONENT development)

# The pkg-config file finds the prefix from where it lies, so that the tree
# can be installed under any prefix, or unpacked anywhere.
file(RELATIVE_PATH pkgconfig_to_prefix
    /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(cmake/evaluate.pc.in evaluate.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/evaluate.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
