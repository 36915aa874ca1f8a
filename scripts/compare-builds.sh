#!/bin/sh
# Times two builds of the benchmark against each other, in turns: each round runs the
# whole-corpus loop (the libraries in turn) of OLD and then of NEW, and the script prints
# the median over the rounds of each build's fparser ÷ Vantrel ratio per corpus: the
# project's, then each CORPUS given.
#   scripts/compare-builds.sh OLD/build/bench/vantrel_bench NEW/build/bench/vantrel_bench \
#       [ROUNDS [CORPUS...]]
# Each benchmark program loads the library of its own build.
set -eu
old=$1
new=$2
rounds=${3:-10}
shift $(($# < 3 ? $# : 3))
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

ratios() {  # benchmark program: one line "corpus-index ratio" per corpus
  program=$1
  shift
  "$program" --benchmark_filter=in-turn --no-linear "$@" 2>/dev/null |
    awk '/^  vantrel [0-9.]+ +fparser/ { print ++n, $4 / $2 }'
}

i=0
while [ "$i" -lt "$rounds" ]; do
  ratios "$old" "$@" >>"$out/old"
  ratios "$new" "$@" >>"$out/new"
  i=$((i + 1))
done
for build in old new; do
  for corpus in $(awk '{ print $1 }' "$out/$build" | sort -un); do
    awk -v c="$corpus" '$1 == c { print $2 }' "$out/$build" | sort -n |
      awk -v b="$build" -v c="$corpus" '{ v[NR] = $1 }
        END { if (NR) printf "%s corpus %d: median %.3f (%.3f to %.3f) times fparser, %d rounds\n",
                             b, c, (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2),
                             v[1], v[NR], NR }'
  done
done
