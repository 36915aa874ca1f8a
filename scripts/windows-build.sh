#!/usr/bin/env bash
# Builds the 32-bit Windows DLL with the MinGW-w64 cross compiler (Debian package
# g++-mingw-w64-i686) and collects what a Windows host needs in one directory:
# vantrel.dll, its import library vantrel.lib, vantrel.def and the headers vantrel.h and
# vantrel.hpp.
#   scripts/windows-build.sh [OUTPUT_DIR]        default: build-windows/dist
set -euo pipefail

. "$(dirname "$0")/lib/common.sh"
output=${1:-$root/build-windows/dist}
build=${VANTREL_WINDOWS_BUILD_DIR:-$root/build-windows}/dll
cross=i686-w64-mingw32

if ! command -v "$cross-g++" >/dev/null; then
  echo "windows-build: $cross-g++ not found (install g++-mingw-w64-i686)" >&2
  exit 1
fi

# Stripped by the linker, which writes no time stamp (strip would put one in): two builds
# of one commit give the same bytes.
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_SHARED_LINKER_FLAGS=-s \
  -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_TOOLS=OFF -DVANTREL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target vantrel --parallel "$jobs"

mkdir -p "$output"
cp "$build/src/vantrel.dll" "$build/src/vantrel.lib" "$root/src/api/vantrel.def" "$root/include/vantrel.h" \
  "$root/include/vantrel.hpp" "$output/"
echo "windows-build: $output: $(cd "$output" && echo vantrel.dll vantrel.lib vantrel.def vantrel.h vantrel.hpp)"
