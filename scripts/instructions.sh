#!/bin/sh
# Prints callgrind's count of instructions per call of Eval, and per run of a prepared
# program (vantrel_run), the host's instant answers included, on the project's corpus,
# bench/corpus.txt, and on each other corpus named as an argument (one expression a line).
# Builds the Release configuration in build-instructions, or $VANTREL_INSTRUCTIONS_BUILD.
# VANTREL_LIBRARY_DIR=DIR counts the libvantrel.so.1 in DIR instead (another build's
# src/), so that two builds are counted by the same program:
#   scripts/instructions.sh [CORPUS...]
#   VANTREL_LIBRARY_DIR=/tmp/old/build/src scripts/instructions.sh
# Needs valgrind.
set -eu
. "$(dirname "$0")/lib/common.sh"
build=${VANTREL_INSTRUCTIONS_BUILD:-$root/build-instructions}
for corpus in "$@"; do
  [ -f "$corpus" ] || { echo "instructions: no corpus $corpus" >&2; exit 2; }
done

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_BENCH=AUTO \
  -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_TOOLS=OFF >/dev/null
cmake --build "$build" --target vantrel_instructions -j 6 >/dev/null
program=$build/bench/vantrel_instructions
if [ -n "${VANTREL_LIBRARY_DIR:-}" ]; then
  LD_LIBRARY_PATH=$VANTREL_LIBRARY_DIR${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
  export LD_LIBRARY_PATH
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

count() {  # corpus file, entry (Eval or vantrel_run), and the program's option
  calls=$(valgrind -q --tool=callgrind --toggle-collect="$2" \
            --callgrind-out-file="$out/counts" "$program" $3 "$1" 2>/dev/null)
  total=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$out/counts")
  library=$(sed -n 's#^ob=([0-9]*) \(.*libvantrel.*\)#\1#p' "$out/counts" | head -n 1)
  printf '%-28s %-12s %8.1f instructions per call (%s calls, %s)\n' "$(basename "$1")" "$2" \
    "$(awk "BEGIN { print $total / $calls }")" "$calls" "${library:-libvantrel}"
}

# Another build's library may have no prepared expressions: Eval alone is counted then.
both() {  # corpus file
  count "$1" Eval ""
  if [ -z "${VANTREL_LIBRARY_DIR:-}" ]; then count "$1" vantrel_run --prepared; fi
}

both "$root/bench/corpus.txt"
for corpus in "$@"; do
  both "$corpus"
done
