#!/usr/bin/env bash
# Builds the libFuzzer target with clang, AddressSanitizer and UndefinedBehaviorSanitizer,
# and fuzzes Eval for a bounded time from the seed corpus in fuzz/corpus. An input that
# fails is kept in fuzz/regressions/ (the test suite replays every file there) and the
# script exits non-zero.
#
#   scripts/fuzz.sh [seconds]      default 120; FUZZ_BUILD_DIR overrides build-fuzz/
set -euo pipefail

. "$(dirname "$0")/lib/common.sh"
seconds=${1:-120}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
regressions=$root/fuzz/regressions

cmake -S "$root/fuzz" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  >/dev/null
cmake --build "$build" --parallel "${FUZZ_JOBS:-$jobs}"

# What the fuzzer learns stays in the build tree; the committed seeds stay as they are.
mkdir -p "$build/corpus" "$regressions"
stamp=$build/fuzz-started
touch "$stamp"
status=0
# -close_fd_mask=2 keeps the library's math-error lines out of the log; libFuzzer and the
# sanitizers still report.
"$build/eval_fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
  -rss_limit_mb=2048 -close_fd_mask=2 -print_final_stats=1 -dict="$root/fuzz/eval.dict" \
  -artifact_prefix="$regressions/" "$build/corpus" "$root/fuzz/corpus" || status=$?

if [ "$status" -ne 0 ]; then
  echo "fuzz: failed (exit $status); the input is kept in fuzz/regressions/:" >&2
  find "$regressions" -type f -newer "$stamp" | while read -r input; do
    echo "--- $input" >&2
    # Run once more with standard error open, to show which check failed.
    "$build/eval_fuzzer" "$input" 2>&1 | grep -v -E '^[a-z]+: [A-Z]+ error$' | tail -40 >&2 || true
  done
  exit "$status"
fi
