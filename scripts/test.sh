#!/usr/bin/env bash
# Builds and runs every test: the suite in a release build, the suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the further checks whose tools are
# present (each says so when it skips).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

step() { printf '\n== %s\n' "$*"; }

step "release build and test suite"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_TESTS=ON
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure

step "test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVANTREL_BUILD_TESTS=ON -DVANTREL_BUILD_BENCH=OFF \
  -DVANTREL_SANITIZE=address,undefined
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan -j "$jobs" --output-on-failure

for script in windows-test.sh test-examples.sh valgrind.sh tsan.sh fuzz.sh; do
  if [ -x "scripts/$script" ]; then
    step "scripts/$script"
    "scripts/$script"
  fi
done
step "all tests passed"
