# Cross build for 64-bit ARM Linux with Debian's cross toolchain (g++-aarch64-linux-gnu), for the
# widget-free code and its unit tests only: an architecture of the generic system call table,
# little-endian and 64-bit, where the box is none of these, so code that holds only on the PC or
# only on the box shows.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(MORVANE_ARM64_ROOT /usr/aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH ${MORVANE_ARM64_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The unit tests run under user-mode QEMU, with the loader and libraries of the target's tree.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${MORVANE_ARM64_ROOT})
