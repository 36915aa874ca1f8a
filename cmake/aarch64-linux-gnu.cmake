# Cross-compiles for 64-bit ARM Linux with Debian's cross compiler
# (package g++-aarch64-linux-gnu); the tests and the calculator run under qemu-aarch64
# (package qemu-user) when it is installed:
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(VANTREL_CROSS_PREFIX aarch64-linux-gnu)
find_program(CMAKE_C_COMPILER NAMES ${VANTREL_CROSS_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${VANTREL_CROSS_PREFIX}-g++ REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${VANTREL_CROSS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The target's programs run under qemu with the cross compiler's C library.
find_program(VANTREL_QEMU NAMES qemu-aarch64)
if(VANTREL_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VANTREL_QEMU} -L /usr/${VANTREL_CROSS_PREFIX})
endif()
