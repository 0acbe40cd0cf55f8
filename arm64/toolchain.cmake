# The ARM64 build: Debian's aarch64 cross compiler, its own C library under /usr/aarch64-linux-gnu,
# and the libraries scripts/build-arm64-deps.sh built into build/arm64-deps/prefix. Programs the
# build runs for the target (test discovery, ctest) go through user-mode emulation.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(VELMORO_ARM64_SYSROOT /usr/aarch64-linux-gnu)
get_filename_component(VELMORO_ARM64_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build/arm64-deps/prefix" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH "${VELMORO_ARM64_PREFIX}" "${VELMORO_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# By its full path: tests that start the game's executable themselves exec it through the same
find_program(VELMORO_QEMU qemu-aarch64 NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${VELMORO_QEMU}" -L "${VELMORO_ARM64_SYSROOT}")
