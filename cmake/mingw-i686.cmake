# Cross-compiles for 32-bit Windows with Debian's MinGW-w64 toolchain
# (package g++-mingw-w64-i686):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR x86)
set(VANTREL_MINGW_PREFIX i686-w64-mingw32)
# Test programs built for Windows run under wine when it is installed.
set(VANTREL_WINE_NAMES wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
