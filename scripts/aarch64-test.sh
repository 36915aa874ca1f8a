#!/usr/bin/env bash
# Builds the library, the calculator and the test suite for 64-bit ARM Linux with Debian's
# cross compiler and runs the suite under qemu-aarch64; then runs three corpora through
# this machine's build and the ARM build and compares every result's 16 bytes, the
# callbacks' calls and the messages: the generated agreement corpus, the edge cases of
# tests/aarch64/edge_cases.txt, and, where MPFR's tool makes it, the corpus of
# mathematical routines, whose differing lines name the C library's routine and case.
# Without the cross compiler, qemu or the GoogleTest sources the stage is skipped and the
# script succeeds.
#   scripts/aarch64-test.sh
# Debian packages: g++-aarch64-linux-gnu, qemu-user, googletest; build directories under
# build-aarch64/ (or VANTREL_AARCH64_BUILD_DIR); VANTREL_JOBS jobs (else JOBS, else all).
set -euo pipefail

. "$(dirname "$0")/lib/common.sh"
base=${VANTREL_AARCH64_BUILD_DIR:-$root/build-aarch64}
jobs=${VANTREL_JOBS:-$jobs}
toolchain=$root/cmake/aarch64-linux-gnu.cmake
emulator=(qemu-aarch64 -L /usr/aarch64-linux-gnu)

missing=()
command -v aarch64-linux-gnu-g++ >/dev/null || missing+=("g++-aarch64-linux-gnu")
command -v qemu-aarch64 >/dev/null || missing+=("qemu-user")
[ -f /usr/src/googletest/CMakeLists.txt ] || missing+=("googletest")
if [ ${#missing[@]} -gt 0 ]; then
  echo "aarch64 tests skipped: missing ${missing[*]}"
  exit 0
fi

echo "aarch64-test: the library, the calculator and the test suite under qemu"
cmake -S "$root" -B "$base/suite" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_TESTS=ON -DVANTREL_BUILD_BENCH=OFF >/dev/null
cmake --build "$base/suite" --parallel "$jobs"
ctest --test-dir "$base/suite" --output-on-failure --parallel "$jobs" --timeout 600 </dev/null

echo "aarch64-test: the corpora on this machine and under qemu"
cmake -S "$root/tests/windows" -B "$base/corpus-native" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$base/corpus-native" --parallel "$jobs"
cmake -S "$root/tests/windows" -B "$base/corpus-aarch64" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$base/corpus-aarch64" --parallel "$jobs" --target vantrel_corpus_results
native=$base/corpus-native/vantrel_corpus_results
arm=$base/corpus-aarch64/vantrel_corpus_results
results=$base/results
mkdir -p "$results"

corpora=(generated "$root/tests/aarch64/edge_cases.txt")
if [ -x "$base/corpus-native/vantrel_math_reference" ]; then
  "$base/corpus-native/vantrel_math_reference" cases "$results/math_cases.txt"
  corpora+=("$results/math_cases.txt")
else
  echo "aarch64-test: MPFR missing (install libmpfr-dev): the corpus of mathematical routines is left out"
fi

failed=0
for corpus in "${corpora[@]}"; do
  name=$(basename "$corpus" .txt)
  source=()
  labels=/dev/null
  if [ "$corpus" != generated ]; then source=("$corpus"); labels=$corpus; fi
  "$native" "$results/$name.native" "${source[@]}"
  "${emulator[@]}" "$arm" "$results/$name.aarch64" "${source[@]}"
  if cmp -s "$results/$name.native" "$results/$name.aarch64"; then
    echo "aarch64-test: $name: $(wc -l <"$results/$name.native") results, the same on both"
    continue
  fi
  failed=1
  echo "aarch64-test: $name: results that differ (label, then $(uname -m) and aarch64):"
  awk -v labels="$labels" '
    FNR == NR { native[FNR] = $0; next }
    { label = ""; if ((getline line < labels) > 0) { split(line, part, "\t"); label = part[1] } }
    native[FNR] != $0 { printf "  %s\n    %s\n    %s\n", label, native[FNR], $0 }' \
    "$results/$name.native" "$results/$name.aarch64"
done
exit $failed
