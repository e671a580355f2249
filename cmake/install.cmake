# What installs, in two parts that package apart: the program with its
# manual and documents; and for development the library, its header and the
# files that find it, a CMake package giving evaluate::evaluate and a
# pkg-config file.
install(TARGETS evaluate RUNTIME COMPONENT program)
# Windows has no manual pages: the README stands in for it there.
if(NOT WIN32)
    install(FILES ${PROJECT_BINARY_DIR}/evaluate.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
endif()
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)

install(TARGETS libevaluate EXPORT evaluate-targets ARCHIVE COMPONENT development)
install(FILES include/evaluate.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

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
