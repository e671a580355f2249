# What both MinGW-w64 toolchains share.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Windows has no C++ runtime of its own: every program links in the
# compiler's, so that it needs no DLL beyond the system's.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
