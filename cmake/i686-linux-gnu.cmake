# Cross-builds for 32-bit x86 Linux with Debian's cross compiler
# (g++-i686-linux-gnu), whose long double is the x87 format, and runs what it
# built under qemu user emulation (qemu-user): this kernel may run no 32-bit
# x86 program itself, and qemu's x87 gives the unit's bits.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Every program is linked statically, the tests too: under qemu-i386 a
# dynamically linked one that forks hangs in the child.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
find_program(QEMU_I386 qemu-i386 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_I386} -L ${CMAKE_FIND_ROOT_PATH})
