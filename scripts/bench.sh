#!/bin/sh
# Builds the Release configuration and runs the benchmark against fparser and muparser
# on the project's corpus, bench/corpus.txt, printing the comparison table. Arguments go
# to the benchmark program: other corpora to measure as well, and its flags, for example
#   scripts/bench.sh --plot-data=/tmp/bench-data.txt
#   scripts/bench.sh other_corpus.txt --no-linear
# Needs libbenchmark-dev, libfparser-dev and libmuparser-dev. The build directory is
# build-bench, or $VANTREL_BENCH_BUILD.
set -eu
. "$(dirname "$0")/lib/common.sh"
build=${VANTREL_BENCH_BUILD:-$root/build-bench}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target vantrel_bench -j "$jobs" >/dev/null
if [ ! -x "$build/bench/vantrel_bench" ]; then
  echo "the benchmark was not built: install libbenchmark-dev libfparser-dev libmuparser-dev" >&2
  exit 1
fi
cd "$root"
exec "$build/bench/vantrel_bench" "$@"
