# Packages of what the install rules put in place: a Debian package and a
# tarball on Linux, a zip on Windows.
set(CPACK_PACKAGE_VENDOR "The evaluate developers")
set(CPACK_PACKAGE_CONTACT "The evaluate developers <evaluate@example.org>")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR DEB TGZ)
endif()

# The program is linked statically, so the package depends on nothing.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_LICENSE MIT)
# The summary line is the project's description; this is the text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "evaluate reads an arithmetic expression (decimal numbers, + - * / and
round brackets) from input.txt in the current directory and writes its value
to output.txt as one line in a fixed scientific notation, such as
1.40000000000000E+0001 for 2+3*4. Every step is computed as the x87 unit
computes it, with a 64-bit significand, on every machine, so the line is the
same to the last bit everywhere. It never reports an error: every input gets
a line, and the exit status is always 0. See evaluate(1).")

include(CPack)
