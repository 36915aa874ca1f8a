#!/usr/bin/env bash
# Runs the tests under valgrind's memcheck, the shared library loaded the way a host loads
# it: linked (the hostile-input and failure tests, the public headers' tests), opened with
# dlopen (the loader test), and the core suite besides. Any memory error or leak fails the run.
#
#   scripts/valgrind.sh        VALGRIND_BUILD_DIR overrides build-valgrind/
set -euo pipefail

. "$(dirname "$0")/lib/common.sh"
build=${VALGRIND_BUILD_DIR:-$root/build-valgrind}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_SANITIZE= >/dev/null
cmake --build "$build" --parallel "$jobs" --target \
  vantrel_tests vantrel_hostile_tests vantrel_failure_tests vantrel_loader_tests vantrel_header_tests \
  vantrel_header_cpp20_tests

memcheck=(valgrind -q --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect,possible)
tests=$build/tests

"${memcheck[@]}" "$tests/hostile/vantrel_loader_tests"
# The guard-page test reads the protected page on purpose, and the stack-depth test reads
# a thread's stack below where it ended; memcheck would count those reads.
"${memcheck[@]}" "$tests/hostile/vantrel_hostile_tests" \
  --gtest_filter=-EndOfReadableMemory.TheNextByteIsProtected:Shapes/SmallStack.*TakesAtMost8KiB/*
# That executable counts allocations with its own operator new, which memcheck must leave
# in place.
"${memcheck[@]}" --soname-synonyms=somalloc=nouserintercepts \
  "$tests/hostile/vantrel_failure_tests"
"${memcheck[@]}" "$tests/vantrel_tests"
"${memcheck[@]}" "$tests/header/vantrel_header_tests"
"${memcheck[@]}" "$tests/header/vantrel_header_cpp20_tests"
echo "valgrind: no memory errors, nothing leaked"
