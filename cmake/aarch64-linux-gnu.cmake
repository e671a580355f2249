# aarch64-linux-gnu.cmake -- the toolchain for 64-bit ARM Linux: Debian's
# g++-aarch64-linux-gnu (long double not the x87 format), run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(cross_target aarch64-linux-gnu)
set(qemu_program qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux-cross.cmake)
