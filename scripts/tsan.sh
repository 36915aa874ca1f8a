#!/usr/bin/env bash
# Builds the library and the whole test suite with ThreadSanitizer and runs every test
# once; the concurrency tests call Eval from many threads at once. Any report of a data
# race fails the run.
#
#   scripts/tsan.sh            TSAN_BUILD_DIR overrides build-tsan/
set -euo pipefail

. "$(dirname "$0")/lib/common.sh"
build=${TSAN_BUILD_DIR:-$root/build-tsan}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_SANITIZE=thread \
  -DVANTREL_BUILD_TESTS=ON -DVANTREL_BUILD_BENCH=OFF \
  >/dev/null
cmake --build "$build" --parallel "$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
  ctest --test-dir "$build" --output-on-failure --parallel "$jobs"
