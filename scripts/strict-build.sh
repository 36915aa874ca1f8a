#!/usr/bin/env bash
# Builds the library, the calculator and the two example hosts with every warning a
# parent project may turn on, as errors, once with GCC and once with Clang:
#   -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Werror
# and -Wold-style-cast for C++. The examples are built against the installed library, as
# a host builds them; then a C and a C++ host are linked with the static library (built
# with link-time optimisation) by the same compiler, against the installed library and
# with the library inside the host's tree (add_subdirectory), and run. Once the tree has
# been formatted (.clang-format-applied, written by scripts/format.sh), its C and C++
# sources must also be as .clang-format lays them out.
#   scripts/strict-build.sh [WORK_DIR]
# WORK_DIR holds the builds; without it a temporary directory is used and removed.
set -euo pipefail

. "$(dirname "$0")/lib/common.sh"
use_work_dir "$@"

build() {  # C compiler, C++ compiler, source dir, build dir, extra cmake arguments...
  local cc=$1 cxx=$2 source=$3 dir=$4
  shift 4
  if ! { cmake -S "$source" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER="$cc" \
           -DCMAKE_CXX_COMPILER="$cxx" "-DCMAKE_C_FLAGS=$warning_flags" "-DCMAKE_CXX_FLAGS=$cxx_warning_flags" \
           "$@" && cmake --build "$dir" -j "$jobs"; } >"$dir.log" 2>&1; then
    cat "$dir.log" >&2
    echo "strict-build: $cxx fails on $source" >&2
    exit 1
  fi
}

for pair in gcc:g++ clang:clang++; do
  cc=${pair%%:*} cxx=${pair#*:}
  command -v "$cxx" >/dev/null || { echo "strict-build: $cxx not found" >&2; exit 1; }
  build "$cc" "$cxx" "$root" "$work/$cc" -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_BENCH=OFF \
    -DVANTREL_BUILD_TOOLS=ON
  cmake --install "$work/$cc" --prefix "$work/$cc-prefix" >/dev/null
  for host in c_host cpp_host; do
    build "$cc" "$cxx" "$root/examples/$host" "$work/$cc-$host" "-DCMAKE_PREFIX_PATH=$work/$cc-prefix"
  done
  for place in "-DCMAKE_PREFIX_PATH=$work/$cc-prefix" "-DVANTREL_SOURCE_DIR=$root"; do
    consumer=$work/$cc-static-${place%%=*}
    build "$cc" "$cxx" "$root/tests/consumer" "$consumer" "$place" \
      -DVANTREL_TARGET=vantrel::vantrel_static
    ! ldd "$consumer/c_host" "$consumer/cpp_host" | grep -q libvantrel ||
      { echo "strict-build: $consumer: not linked statically" >&2; exit 1; }
    [[ $("$consumer/c_host" "a = 0x10" "a * 2.5") == $'16 (integer)\n40' &&
       $("$consumer/cpp_host" --deg "acos(0)") == 90 ]] ||
      { echo "strict-build: the static hosts of $consumer give wrong results" >&2; exit 1; }
  done
  echo "strict-build: library, calculator and examples build without a warning with $cxx;" \
       "static C and C++ hosts link and run, installed and through add_subdirectory"
done

if [[ -f "$root/.clang-format-applied" ]]; then
  "$root/scripts/format.sh" --check
else
  echo "strict-build: the layout is not checked until scripts/format.sh has formatted the tree"
fi
