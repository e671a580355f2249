# clang-libc++.cmake -- the toolchain of clang and LLVM's libc++ (libc++-14-dev),
# as on macOS, the nearest this Linux host comes to it.

# Debian's GoogleTest is built for GNU's C++ library, so the tests build their own.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -stdlib=libc++)
# A module a program loads, such as the Python module, links the same library.
set(CMAKE_MODULE_LINKER_FLAGS_INIT -stdlib=libc++)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -stdlib=libc++)
set(CMAKE_DISABLE_FIND_PACKAGE_GTest ON)
