# Cross build for the box: 32-bit big-endian PowerPC Linux, by default with Debian's cross
# toolchain (g++-powerpc-linux-gnu). Its compiler already knows its own headers and libraries
# under /usr/powerpc-linux-gnu, so no --sysroot is passed. A box's own toolchain takes the two
# cache variables below: the path and prefix of its tools, and the tree of its C library.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR powerpc)

set(MORVANE_CROSS_PREFIX powerpc-linux-gnu- CACHE STRING
    "Path and name prefix of the cross tools (PREFIXgcc, PREFIXg++)")
set(MORVANE_CROSS_ROOT /usr/powerpc-linux-gnu CACHE PATH
    "The target's tree of headers and libraries (the C library, the C++ runtime)")
# CMake's compiler checks read this file again in projects of their own; they need the same.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MORVANE_CROSS_PREFIX MORVANE_CROSS_ROOT)
set(CMAKE_C_COMPILER ${MORVANE_CROSS_PREFIX}gcc)
set(CMAKE_CXX_COMPILER ${MORVANE_CROSS_PREFIX}g++)

# Libraries, headers and packages come from the target's tree only; programs (pkg-config,
# python3, the emulator) from the build machine.
set(CMAKE_FIND_ROOT_PATH ${MORVANE_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Target programs (the unit tests) run under user-mode QEMU, which takes the dynamic loader
# and the shared libraries from the target's tree.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc -L ${MORVANE_CROSS_ROOT})
