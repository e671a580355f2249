# Cross-builds for big-endian 64-bit IBM Z Linux with Debian's cross compiler
# (g++-s390x-linux-gnu), whose long double is not the x87 format, and runs
# what it built under qemu user emulation (qemu-user).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(cross_target s390x-linux-gnu)
set(qemu_program qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux-cross.cmake)
