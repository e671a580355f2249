# mingw-w64.cmake -- what both MinGW-w64 toolchains share.

# Names the compilers by cross_target, in their POSIX-threads variant, whose
# C++ library has std::mutex as GoogleTest needs, and finds the target's
# libraries under /usr/<cross_target>.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${cross_target}-gcc-posix)
set(CMAKE_CXX_COMPILER ${cross_target}-g++-posix)
set(CMAKE_FIND_ROOT_PATH /usr/${cross_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Windows has no C++ runtime of its own: every program links in the
# compiler's, so that it needs no DLL beyond the system's.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
