#!/bin/sh
# Makes docs/performance.png: nanoseconds per call against the length of the expression,
# one point per corpus line and library, from the data the benchmark writes with
# --plot-data. Without an argument it runs scripts/bench.sh to get that data first.
#   scripts/plot-bench.sh [DATA-FILE]
# Needs gnuplot (Debian: gnuplot-nox).
set -eu
. "$(dirname "$0")/lib/common.sh"
data=${1:-}
if [ -z "$data" ]; then
  data=$(mktemp)
  trap 'rm -f "$data"' EXIT
  "$root/scripts/bench.sh" --no-linear --plot-data="$data"
fi

gnuplot <<GNUPLOT
set terminal pngcairo size 1000,640 font "sans,11"
set output "$root/docs/performance.png"
set title "One-shot evaluation: parse and evaluate in every call"
set xlabel "length of the expression (bytes)"
set ylabel "time per call (ns)"
set logscale xy
set grid
set key top left
pick(name) = (strcol(4) eq name) ? \$5 : NaN
plot "$data" using 3:(pick("muparser")) with points pt 6 lc rgb "#999999" title "muparser SetExpr + Eval", \
     "$data" using 3:(pick("fparser")) with points pt 4 lc rgb "#d95f02" title "fparser Parse + Eval", \
     "$data" using 3:(pick("vantrel")) with points pt 7 lc rgb "#1b9e77" title "Vantrel Eval", \
     "$data" using 3:(pick("muparser-prepared")) with points pt 1 lc rgb "#7570b3" title "muparser Eval of a parsed expression (for scale)"
GNUPLOT
echo "wrote $root/docs/performance.png"
