# Cross-builds for 64-bit Windows with Debian's MinGW-w64 compiler
# (g++-mingw-w64-x86-64), whose long double is the x87 format, and runs what
# it built under wine (wine64).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(cross_target x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine.sh)
