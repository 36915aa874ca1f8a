# Cross-compiles for 32-bit Windows with Debian's MinGW-w64 toolchain
# (package g++-mingw-w64-i686):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(VANTREL_MINGW_PREFIX i686-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${VANTREL_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${VANTREL_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${VANTREL_MINGW_PREFIX}-windres)
find_program(CMAKE_OBJDUMP NAMES ${VANTREL_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${VANTREL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# fast_float is header-only and the same for every target, so it comes from the build
# machine (package libfast-float-dev), through a directory that holds nothing else: the
# build machine's own C headers must not shadow the Windows ones.
if(NOT FAST_FLOAT_INCLUDE_DIR AND EXISTS /usr/include/fast_float/fast_float.h)
  set(VANTREL_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${VANTREL_HOST_HEADERS})
  file(CREATE_LINK /usr/include/fast_float ${VANTREL_HOST_HEADERS}/fast_float SYMBOLIC)
  set(FAST_FLOAT_INCLUDE_DIR ${VANTREL_HOST_HEADERS} CACHE PATH "Directory holding fast_float/")
endif()

# Test programs built for Windows run under wine when it is installed.
find_program(VANTREL_WINE NAMES wine)
if(VANTREL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VANTREL_WINE})
endif()
