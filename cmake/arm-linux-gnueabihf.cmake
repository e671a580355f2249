# Cross-builds for 32-bit ARM Linux with Debian's cross compiler
# (g++-arm-linux-gnueabihf), whose long double is a double, and runs what it
# built under qemu user emulation (qemu-user).
set(CMAKE_SYSTEM_PROCESSOR arm)
set(cross_target arm-linux-gnueabihf)
set(qemu_program qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux-cross.cmake)
