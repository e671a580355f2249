# debian-linux-cross.cmake -- what the toolchains for Debian's Linux cross
# compilers share.

# Names the compilers by cross_target (g++-<cross_target>), finds the target's
# libraries under /usr/<cross_target>, and sets qemu user emulation (qemu-user)
# as qemu_program to run what they build.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${cross_target}-gcc)
set(CMAKE_CXX_COMPILER ${cross_target}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${cross_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(QEMU ${qemu_program} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU} -L ${CMAKE_FIND_ROOT_PATH})
