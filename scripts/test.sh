#!/usr/bin/env bash
# Builds and runs every test: the suite in a release build, the suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, again built by Clang, the library,
# calculator and examples with every warning as an error (GCC and Clang), both Windows DLLs
# under wine, the 64-bit ARM build under qemu, the example hosts, valgrind, ThreadSanitizer,
# the fuzzer and the Windows zip under two umasks.
#
# First it sets up what the tests need and the machine lacks: the Debian packages below
# (the i386 architecture for wine) and the de_DE.UTF-8 locale, which has a decimal comma.
# As root it installs them; otherwise it prints the command that would and exits with 1.
set -euo pipefail
. "$(dirname "$0")/lib/common.sh"
cd "$root"

packages=(g++ cmake make git pkg-config libgtest-dev libgmock-dev libedit-dev groff-base
          man-db locales libbenchmark-dev libfparser-dev libmuparser-dev clang
          libclang-rt-14-dev clang-format valgrind g++-mingw-w64-i686 g++-mingw-w64-x86-64
          wine wine32:i386 wine64 libmpfr-dev zip unzip g++-aarch64-linux-gnu qemu-user googletest)
locale_wanted=de_DE.UTF-8

installed() { [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]; }
has_locale() { locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; }

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
setup=()
if [ ${#missing[@]} -gt 0 ]; then
  if [[ " ${missing[*]} " == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    setup+=("dpkg --add-architecture i386")
  fi
  setup+=("apt-get update" "apt-get install -y --no-install-recommends ${missing[*]}")
fi
if ! has_locale; then
  setup+=("{ grep -qx '$locale_wanted UTF-8' /etc/locale.gen || echo '$locale_wanted UTF-8' >>/etc/locale.gen; }"
          "locale-gen")
fi
if [ ${#setup[@]} -gt 0 ]; then
  command=$(printf ' && %s' "${setup[@]}")
  command=${command# && }
  if [ "$(id -u)" -ne 0 ]; then
    echo "test.sh: the tests need what this machine lacks; as root, run" >&2
    echo "  $command" >&2
    echo "or run scripts/test.sh as root, which does it." >&2
    exit 1
  fi
  step "setting up: $command"
  export DEBIAN_FRONTEND=noninteractive
  bash -c "$command"
  has_locale || { echo "test.sh: the locale $locale_wanted could not be made" >&2; exit 1; }
fi

step "release build and test suite"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_TESTS=ON
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure

step "test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVANTREL_BUILD_TESTS=ON -DVANTREL_BUILD_BENCH=OFF \
  -DVANTREL_SANITIZE=address,undefined
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan -j "$jobs" --output-on-failure

step "the calculator and its tests without libedit"
cmake -S . -B build-plain -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_TESTS=ON -DVANTREL_BUILD_BENCH=OFF \
  -DVANTREL_USE_LIBEDIT=OFF
cmake --build build-plain -j "$jobs" --target vantrel_calculator_tests
ctest --test-dir build-plain/tests/calculator -j "$jobs" --output-on-failure

step "test suite built by Clang"
cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVANTREL_BUILD_TESTS=ON -DVANTREL_BUILD_BENCH=OFF
cmake --build build-clang -j "$jobs"
ctest --test-dir build-clang -j "$jobs" --output-on-failure

for script in strict-build.sh windows-test.sh windows64-test.sh aarch64-test.sh test-examples.sh \
              valgrind.sh tsan.sh fuzz.sh; do
  step "scripts/$script"
  "scripts/$script"
done
# The Windows zip is the same bytes whatever the releaser's umask.
step "scripts/windows-release.sh --check"
scripts/windows-release.sh --check build-windows/release-check
step "all tests passed"
