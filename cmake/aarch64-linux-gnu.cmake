# Cross-builds for 64-bit ARM Linux with Debian's cross compiler
# (g++-aarch64-linux-gnu), whose long double is not the x87 format, and runs
# what it built under qemu user emulation (qemu-user).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(cross_target aarch64-linux-gnu)
set(qemu_program qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux-cross.cmake)
