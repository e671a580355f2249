# i686-w64-mingw32.cmake -- the toolchain for 32-bit Windows: Debian's
# g++-mingw-w64-i686.

# What it builds cannot run here: this kernel runs no 32-bit code, so neither
# can wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(cross_target i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
