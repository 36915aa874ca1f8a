#!/usr/bin/env bash
# Builds a Windows DLL and tests it under wine: its binary interface through a test host
# that loads it as a Windows program does, its agreement with the Linux build over a
# generated corpus of expressions, and its mathematical routines against MPFR (package
# libmpfr-dev; without it that check is skipped and says so). The 32-bit DLL by default;
# the 64-bit one, in a 64-bit wine prefix, with VANTREL_WINDOWS_TARGET=x86_64, as
# scripts/windows64-test.sh does. Without the MinGW-w64 cross compiler, wine or the
# GoogleTest sources, the Windows tests are skipped and the script succeeds.
#   scripts/windows-test.sh
# Debian packages: g++-mingw-w64-i686, wine, wine32:i386 (after
# dpkg --add-architecture i386), googletest; for the 64-bit DLL g++-mingw-w64-x86-64 and
# wine64. Build directories under build-windows/ (build-windows64/ for the 64-bit DLL, or
# VANTREL_WINDOWS_BUILD_DIR); JOBS parallel jobs (default: every processor).
set -euo pipefail

. "$(dirname "$0")/lib/common.sh"
target=${VANTREL_WINDOWS_TARGET:-i686}
case $target in
  i686) base=${VANTREL_WINDOWS_BUILD_DIR:-$root/build-windows} wine=/usr/lib/wine/wine
        wine_packages="wine wine32:i386" compiler_package=g++-mingw-w64-i686 ;;
  x86_64) base=${VANTREL_WINDOWS_BUILD_DIR:-$root/build-windows64} wine=/usr/lib/wine/wine64
          wine_packages="wine wine64" compiler_package=g++-mingw-w64-x86-64 ;;
  *) echo "windows-test: VANTREL_WINDOWS_TARGET is i686 or x86_64, not $target" >&2; exit 1 ;;
esac
export JOBS=$jobs

missing=()
for compiler in $target-w64-mingw32-g++ $target-w64-mingw32-g++-posix $target-w64-mingw32-gcc-posix; do
  command -v "$compiler" >/dev/null || { missing+=("$compiler_package"); break; }
done
[ -x "$wine" ] || missing+=("$wine_packages")
[ -f /usr/src/googletest/googletest/CMakeLists.txt ] || missing+=("googletest")
if [ ${#missing[@]} -gt 0 ]; then
  echo "Windows tests skipped: missing ${missing[*]}"
  exit 0
fi

VANTREL_WINDOWS_TARGET=$target VANTREL_WINDOWS_BUILD_DIR=$base "$root/scripts/windows-build.sh" "$base/dist"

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

# A private, headless wine: no display, no prompts to install Mono or Gecko; for the
# 64-bit DLL a 64-bit prefix.
export WINEPREFIX=$base/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ "$target" = x86_64 ] && export WINEARCH=win64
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
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$target.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER="$(command -v $target-w64-mingw32-gcc-posix)" \
  -DCMAKE_CXX_COMPILER="$(command -v $target-w64-mingw32-g++-posix)" \
  -DVANTREL_DIST="$base/dist" -DVANTREL_LINUX_RESULTS="$results" >/dev/null
cmake --build "$base/tests" --parallel "$jobs"
corpora='LinuxAgreement|MathRoutines'
ctest --test-dir "$base/tests" --output-on-failure --parallel "$jobs" --timeout 300 -E "$corpora" </dev/null
# The corpora print what they found (errors per routine, results that differ from Linux).
echo "windows-test: the corpora against Linux and the references"
ctest --test-dir "$base/tests" --verbose --timeout 300 --no-tests=error -R "$corpora" </dev/null |
  sed -n -e 's/^[0-9]*: //p' -e '/tests passed\|tests failed/p'
