#!/usr/bin/env bash
# Builds the Windows DLL and tests it under wine: its binary interface through a test
# host that loads it as a Windows program does, its agreement with the Linux build over
# a generated corpus of expressions, and its mathematical routines against MPFR (package
# libmpfr-dev; without it that check is skipped and says so). Without the MinGW-w64
# cross compiler, wine or the GoogleTest sources, the Windows tests are skipped and the
# script succeeds.
#   scripts/windows-test.sh
# Debian packages: g++-mingw-w64-i686, wine, wine32:i386 (after
# dpkg --add-architecture i386), googletest; build directories under build-windows/
# (or VANTREL_WINDOWS_BUILD_DIR).
set -euo pipefail

. "$(dirname "$0")/lib/common.sh"
base=${VANTREL_WINDOWS_BUILD_DIR:-$root/build-windows}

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

# The references of higher precision: what a correctly rounding platform would give, for
# the agreement corpus and for a corpus of the mathematical routines.
results=$base/linux
rm -f "$results"/corpus_reference.txt "$results"/math_*.txt
if [ -f /usr/include/mpfr.h ] && [ -x "$results/vantrel_math_reference" ]; then
  echo "windows-test: references from MPFR"
  "$results/vantrel_math_reference" cases "$results/math_cases.txt"
  "$results/vantrel_math_reference" reference "$results/math_cases.txt" "$results/math_reference.txt"
  "$results/vantrel_math_reference" reference generated "$results/corpus_reference.txt"
  "$results/vantrel_corpus_results" "$results/math_linux.txt" "$results/math_cases.txt"
else
  echo "windows-test: MPFR missing (install libmpfr-dev): the mathematical routines are not" \
       "checked against a reference, and platform results are compared to nine digits only"
fi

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
  -DVANTREL_DIST="$base/dist" -DVANTREL_LINUX_RESULTS="$results" >/dev/null
cmake --build "$base/tests" --parallel "$jobs"
corpora='LinuxAgreement|MathRoutines'
ctest --test-dir "$base/tests" --output-on-failure --parallel "$jobs" --timeout 300 -E "$corpora" </dev/null
# The corpora print what they found (errors per routine, results that differ from Linux).
echo "windows-test: the corpora against Linux and the references"
ctest --test-dir "$base/tests" --verbose --timeout 300 --no-tests=error -R "$corpora" </dev/null |
  sed -n -e 's/^[0-9]*: //p' -e '/tests passed\|tests failed/p'
