# x86_64-w64-mingw32.cmake -- the toolchain for 64-bit Windows: Debian's
# g++-mingw-w64-x86-64 (long double the x87 format), run under wine64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(cross_target x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine.sh)
