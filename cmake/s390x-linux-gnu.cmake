# s390x-linux-gnu.cmake -- the toolchain for big-endian 64-bit IBM Z Linux:
# Debian's g++-s390x-linux-gnu (long double not the x87 format), run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(cross_target s390x-linux-gnu)
set(qemu_program qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux-cross.cmake)
