#!/usr/bin/env bash
# Builds a Windows DLL with the MinGW-w64 cross compiler and collects what a Windows host
# needs in one directory: vantrel.dll, its import library vantrel.lib, vantrel.def and the
# headers vantrel.h and vantrel.hpp. The 32-bit DLL by default (Debian package
# g++-mingw-w64-i686); the 64-bit one with VANTREL_WINDOWS_TARGET=x86_64 (package
# g++-mingw-w64-x86-64), as scripts/windows64-build.sh does.
#   scripts/windows-build.sh [OUTPUT_DIR]        default: build-windows/dist
set -euo pipefail

. "$(dirname "$0")/lib/common.sh"
target=${VANTREL_WINDOWS_TARGET:-i686}
case $target in
  i686) default_base=$root/build-windows def=$root/src/api/vantrel.def package=g++-mingw-w64-i686 ;;
  x86_64) default_base=$root/build-windows64 def=$root/src/api/vantrel_x86_64.def package=g++-mingw-w64-x86-64 ;;
  *) echo "windows-build: VANTREL_WINDOWS_TARGET is i686 or x86_64, not $target" >&2; exit 1 ;;
esac
output=${1:-$default_base/dist}
build=${VANTREL_WINDOWS_BUILD_DIR:-$default_base}/dll
cross=$target-w64-mingw32

if ! command -v "$cross-g++" >/dev/null; then
  echo "windows-build: $cross-g++ not found (install $package)" >&2
  exit 1
fi

# Stripped by the linker, which writes no time stamp (strip would put one in): two builds
# of one commit give the same bytes.
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$target.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_SHARED_LINKER_FLAGS=-s \
  -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_TOOLS=OFF -DVANTREL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target vantrel --parallel "$jobs"

mkdir -p "$output"
cp "$build/src/vantrel.dll" "$build/src/vantrel.lib" "$root/include/vantrel.h" \
  "$root/include/vantrel.hpp" "$output/"
cp "$def" "$output/vantrel.def"
echo "windows-build: $output: $(cd "$output" && echo vantrel.dll vantrel.lib vantrel.def vantrel.h vantrel.hpp)"
