#!/bin/sh
# Instructions per call, counted by callgrind, of Eval and of a run of a prepared program
# over the benchmark's corpora (bench/corpus.txt and, where it lies, the public
# ../shared/bench/bench_expr.txt), with a host that answers at once. Arguments replace
# the corpora. The build directory is build-bench, or $VANTREL_BENCH_BUILD.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTREL_BENCH_BUILD:-$root/build-bench}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target vantrel_count_instructions -j 6 >/dev/null
if [ "$#" -eq 0 ]; then
  set -- "$root/bench/corpus.txt"
  public="${VANTREL_PUBLIC_CORPUS:-$root/../shared/bench/bench_expr.txt}"
  [ -f "$public" ] && set -- "$@" "$public"
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for mode in eval prepared; do
  calls=$(valgrind --tool=callgrind --callgrind-out-file="$out/$mode" \
            --toggle-collect='*EvaluateAll*' \
            "$build/bench/vantrel_count_instructions" "$mode" "$@" 2>/dev/null | sed 's/ calls//')
  total=$(callgrind_annotate "$out/$mode" 2>/dev/null | sed -n 's/^ *\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d ,)
  echo "$mode: $((total / calls)) instructions per call ($calls calls)"
done
