# wasm32-emscripten.cmake -- the toolchain for WebAssembly: Debian's
# emscripten (long double a 128-bit quad, not the x87 format), its programs
# run under node.
#
# Stops before CMake looks for a compiler where emscripten is missing: what it
# found instead would stay in the build directory, and fail the next
# configure there, with emscripten installed, until the directory is removed.
set(emscripten_platform /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
if(NOT EXISTS ${emscripten_platform})
    message(FATAL_ERROR "WebAssembly builds need emscripten: apt-get install emscripten")
endif()
include(${emscripten_platform})

# Runs what it builds under plain node: emcmake's runner names a flag that
# node 20 rejects.
find_program(NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${NODE})

# Links programs for node: compiled at load, as node 20's fetch would break
# the asynchronous load; with the host's files (scratch directories, the
# corpus), and memory that grows for long input.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sWASM_ASYNC_COMPILATION=0 -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1")
