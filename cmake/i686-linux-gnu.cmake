# Cross-builds for 32-bit x86 Linux with Debian's cross compiler
# (g++-i686-linux-gnu), whose long double is the x87 format, and runs what it
# built under qemu user emulation (qemu-user): this kernel may run no 32-bit
# x86 program itself, and qemu's x87 gives the unit's bits.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(cross_target i686-linux-gnu)
set(qemu_program qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux-cross.cmake)
# Every program is linked statically, the tests too: under qemu-i386 a
# dynamically linked one that forks hangs in the child.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
