#!/usr/bin/env bash
# Builds the Windows DLL and tests it under wine: its binary interface through a test
# host that loads it as a Windows program does, and its agreement with the Linux build
# over a generated corpus of expressions. Without the MinGW-w64 cross compiler, wine
# or the GoogleTest sources, the Windows tests are skipped and the script succeeds.
#   scripts/windows-test.sh
# Debian packages: g++-mingw-w64-i686, wine, wine32:i386 (after
# dpkg --add-architecture i386), googletest; build directories under build-windows/
# (or VANTREL_WINDOWS_BUILD_DIR).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
base=${VANTREL_WINDOWS_BUILD_DIR:-$root/build-windows}
jobs=$(nproc)

missing=()
for compiler in i686-w64-mingw32-g++ i686-w64-mingw32-g++-posix i686-w64-mingw32-gcc-posix; do
  command -v "$compiler" >/dev/null || { missing+=("g++-mingw-w64-i686"); break; }
done
[ -x /usr/lib/wine/wine ] || missing+=("wine wine32:i386")
[ -f /usr/src/googletest/googletest/CMakeLists.txt ] || missing+=("googletest")
if [ ${#missing[@]} -gt 0 ]; then
  echo "Windows tests skipped: missing ${missing[*]}"
  exit 0
fi

VANTREL_WINDOWS_BUILD_DIR=$base "$root/scripts/windows-build.sh" "$base/dist"

echo "windows-test: Linux results for the agreement corpus"
cmake -S "$root/tests/windows" -B "$base/linux" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$base/linux" --parallel "$jobs"
"$base/linux/vantrel_corpus_results" "$base/linux/corpus.txt"

# A private, headless wine: no display, no prompts to install Mono or Gecko.
export WINEPREFIX=$base/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
stop_wine() { wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "windows-test: creating the wine prefix $WINEPREFIX (the first time takes a while)"
  timeout 900 wineboot --init </dev/null >/dev/null 2>&1
  wineserver -w
fi

echo "windows-test: test host"
cmake -S "$root/tests/windows" -B "$base/tests" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER="$(command -v i686-w64-mingw32-gcc-posix)" \
  -DCMAKE_CXX_COMPILER="$(command -v i686-w64-mingw32-g++-posix)" \
  -DVANTREL_DIST="$base/dist" -DVANTREL_LINUX_CORPUS="$base/linux/corpus.txt" >/dev/null
cmake --build "$base/tests" --parallel "$jobs"
ctest --test-dir "$base/tests" --output-on-failure --parallel "$jobs" --timeout 300 </dev/null
