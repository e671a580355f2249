# i686-linux-gnu.cmake -- the toolchain for 32-bit x86 Linux: Debian's
# g++-i686-linux-gnu (long double the x87 format), run under qemu-user.

# This kernel may run no 32-bit x86 program itself, and qemu's x87 emulation
# gives the x87 FPU's bits.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(cross_target i686-linux-gnu)
set(qemu_program qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux-cross.cmake)
# Every program is linked statically, the tests too: under qemu-i386 a
# dynamically linked one that forks hangs in the child.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
