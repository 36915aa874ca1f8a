#!/bin/sh
# Times fparser's compiled form against each corpus line translated to C++ with the calls
# a run of Vantrel makes kept (bench/native_floor): how fast any run could be that keeps
# them, with the benchmark's host. The project's corpus, then each CORPUS given.
#   scripts/native-floor.sh [CORPUS...]
# Needs python3 and fparser's headers and library (Debian's libfparser-dev).
set -eu
. "$(dirname "$0")/lib/common.sh"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 "$root/bench/native_floor/translate.py" "$root/bench/corpus.txt" "$@" >"$out/lines.cpp"
${CXX:-c++} -std=c++20 -O2 -I"$root/include" -I"$root/src" -I"$root/bench" -I"$root/bench/native_floor" \
  "$root/bench/native_floor/native_floor.cpp" "$out/lines.cpp" "$root/bench/host.cpp" \
  -lfparser -o "$out/native_floor"
"$out/native_floor"
