# arm-linux-gnueabihf.cmake -- the toolchain for 32-bit ARM Linux: Debian's
# g++-arm-linux-gnueabihf (long double is a double), run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(cross_target arm-linux-gnueabihf)
set(qemu_program qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-linux-cross.cmake)
