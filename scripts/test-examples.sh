#!/usr/bin/env bash
# Installs the library into a temporary prefix and checks every way a program can
# consume it: the CMake package (both example hosts, and the static library from a C-only
# project), pkg-config with a plain compiler command line, add_subdirectory and
# FetchContent; and the installed calculator with its manual page. Each host's output is
# compared with what it must print.
#
#   scripts/test-examples.sh [WORK_DIR]
#
# WORK_DIR holds the builds and the prefix; without it a temporary directory is used
# and removed at the end. Nothing is fetched from the network.
set -euo pipefail

. "$(dirname "$0")/lib/common.sh"
use_work_dir "$@"
cc=${CC:-cc}
prefix=$work/prefix
# The consumers are compiled strictly (warning_flags): the headers must not make them warn.
fail() { printf 'FAIL: %s\n' "$*" >&2; exit 1; }

# Runs a command quietly, showing its output only when it fails.
quiet() {
  local log=$work/last.log
  "$@" >"$log" 2>&1 || { cat "$log" >&2; fail "$*"; }
}

configure_and_build() {  # source dir, build dir, extra cmake arguments...
  local source=$1 build=$2
  shift 2
  quiet cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_C_FLAGS=$warning_flags" "-DCMAKE_CXX_FLAGS=$cxx_warning_flags" "$@"
  quiet cmake --build "$build" -j "$jobs"
}

# Runs a host (standard error merged in, as a user at a terminal sees it) and compares
# its output and exit status with the expected ones.
expect_output() {  # expected file, expected status, command...
  local expected=$1 status=$2
  shift 2
  local actual=$work/actual.txt got=0
  "$@" >"$actual" 2>&1 || got=$?
  diff -u "$expected" "$actual" || fail "output of $*"
  [[ $got -eq $status ]] || fail "$* exited with $got, expected $status"
  echo "ok: $*"
}

# What the hosts must print.
cat >"$work/c_host.expected" <<'EOF'
> x = 2 + 3 * 4
14
> x / 4
3.5
> mask = 0xFF
255 (integer)
> mask \ 16
15 (integer)
> sin(90)
0.8939966636005579
> deg = 1
1
> sin(90)
1
> asin(1)
90
> 2 * (x + 1]
2 * (x + 1]
          ^
error $ at position 10: bracket mismatch
> sqrt(-1)
sqrt: DOMAIN error
nan
EOF

cat >"$work/c_host_args.expected" <<'EOF'
2147483647 (integer)
2147483648
1 +
   ^
error " at position 3: operand expected
2 = 3
error B: cannot apply operation
EOF

cat >"$work/cpp_host.input" <<'EOF'
r = 2
area = 3.14159265358979 * r^2
sin(90)
:deg
sin(90)
atan(1)
n = 0x10 \ 3
n + z
(n = 7) + foo(1)
:vars
(1 + 2]
ln(0)
EOF

cat >"$work/cpp_host.expected" <<'EOF'
2
12.56637061435916
0.8939966636005579
angles in degrees
1
45
5 (integer)
n + z
error: unknown variable 'z'
(n = 7) + foo(1)
error B: cannot apply operation
area = 12.56637061435916
n = 7
r = 2
(1 + 2]
      ^
error $ at position 6: bracket mismatch
log: SING error
-inf
EOF

printf '90\n' >"$work/cpp_host_deg.expected"

run_c_host() {  # the C host binary
  expect_output "$work/c_host.expected" 0 "$1"
  expect_output "$work/c_host_args.expected" 1 "$1" "a = 0x7FFFFFFF" "a + 1" "1 +" "2 = 3"
}

run_cpp_host() {  # the C++ host binary
  expect_output "$work/cpp_host.expected" 1 "$1" <"$work/cpp_host.input"
  expect_output "$work/cpp_host_deg.expected" 0 "$1" --deg "acos(0)"
}

step "build and install the library into $prefix"
rm -rf "$work/library" "$prefix"
configure_and_build "$root" "$work/library" -DVANTREL_BUILD_TESTS=OFF \
  -DVANTREL_BUILD_TOOLS=OFF -DVANTREL_BUILD_BENCH=OFF
quiet cmake --install "$work/library" --prefix "$prefix"

pc_file=$(find "$prefix" -name vantrel.pc)
[[ -n $pc_file ]] || fail "vantrel.pc was not installed"
libdir=$(dirname "$(dirname "$pc_file")")
version=$(sed -n 's/^project(vantrel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
for header in vantrel.h vantrel.hpp; do
  [[ -f $prefix/include/$header ]] || fail "$header was not installed"
done
cmp -s "$root/LICENSE" "$prefix/share/doc/vantrel/LICENSE" || fail "the licence was not installed"
# Every link between the installed pages leads to an installed file.
docdir=$prefix/share/doc/vantrel
for page in README.md CHANGELOG.md docs/embedding.md docs/language.md; do
  [[ -f $docdir/$page ]] || fail "$page was not installed"
done
while IFS= read -r page; do
  while IFS= read -r target; do
    [[ -e $(dirname "$page")/$target ]] || fail "${page#"$docdir"/} links to $target, which is not installed"
  done < <(grep -o '](\([^)# ]*\)[)#]' "$page" | sed 's/^](\(.*\).$/\1/' | grep -v '^https\?:' | grep .)
done < <(find "$docdir" -name '*.md')
echo "ok: the installed pages' links lead to installed files"
for file in libvantrel.a "libvantrel.so.$version" libvantrel.so cmake/vantrel/vantrelConfig.cmake \
  cmake/vantrel/vantrelConfigVersion.cmake cmake/vantrel/vantrelTargets.cmake; do
  [[ -e $libdir/$file ]] || fail "$libdir/$file was not installed"
done
soname=$(readelf -d "$libdir/libvantrel.so" | sed -n 's/.*Library soname: \[\(.*\)\].*/\1/p')
[[ $soname == "libvantrel.so.${version%%.*}" ]] || fail "SONAME is '$soname'"
echo "ok: installed $version with SONAME $soname"

step "the calculator and its manual page, installed"
configure_and_build "$root" "$work/library" -DVANTREL_BUILD_TOOLS=ON
if [[ -x $work/library/tools/vantrel/vantrel ]]; then
  calculator_prefix=$work/calculator_prefix
  rm -rf "$calculator_prefix"
  quiet cmake --install "$work/library" --prefix "$calculator_prefix"
  printf '14\n' >"$work/calculator.expected"
  expect_output "$work/calculator.expected" 0 "$calculator_prefix/bin/vantrel" '2+3*4'
  manual_page=$calculator_prefix/share/man/man1/vantrel.1
  [[ -f $manual_page ]] || fail "the manual page was not installed"
  if command -v man >/dev/null; then
    MANWIDTH=80 man -l "$manual_page" 2>"$work/man.log" | grep -q "vantrel - evaluate arithmetic" ||
      fail "man -l does not show the manual page"
    [[ ! -s $work/man.log ]] || { cat "$work/man.log" >&2; fail "man -l warns"; }
    echo "ok: man -l $manual_page"
  else
    echo "skipped: man is not installed (Debian: man-db)"
  fi
else
  echo "skipped: the calculator is not built (Debian: libedit-dev)"
fi

step "the examples, through find_package(vantrel CONFIG)"
for host in c_host cpp_host table_host csv_host; do
  configure_and_build "$root/examples/$host" "$work/$host" "-DCMAKE_PREFIX_PATH=$prefix"
done
run_c_host "$work/c_host/c_host"
run_cpp_host "$work/cpp_host/cpp_host"
# The formula over a table, prepared once; a malformed one is reported before any row.
printf 'pencils: 37.8\npaper: 63\nink: 48.45\nstapler: 19.8\ntotal: 169.05\n' \
  >"$work/table_host.expected"
expect_output "$work/table_host.expected" 0 "$work/table_host/table_host"
printf 'pencils: 120\npaper: 15\nink: 4\nstapler: 2\ntotal: 141\n' >"$work/table_host_q.expected"
expect_output "$work/table_host_q.expected" 0 "$work/table_host/table_host" "quantity"
printf 'price *\n       ^ operand expected\n' >"$work/table_host_error.expected"
expect_output "$work/table_host_error.expected" 1 "$work/table_host/table_host" "price *"
# A formula over the rows of a CSV file in one call, each column bound to its name.
printf '37.8\n63\n48.45\n19.8\nsum: 169.05\n' >"$work/csv_host.expected"
expect_output "$work/csv_host.expected" 0 "$work/csv_host/csv_host" "$root/examples/csv_host/orders.csv"
printf '120\n15\n4\n2\nsum: 141\n' >"$work/csv_host_q.expected"
expect_output "$work/csv_host_q.expected" 0 "$work/csv_host/csv_host" \
  "$root/examples/csv_host/orders.csv" "Quantity"
ldd "$work/c_host/c_host" | grep -q "$libdir/libvantrel.so.${version%%.*}" ||
  fail "c_host does not load the installed shared library"

step "the static library from a project that enables only C"
mkdir -p "$work/static_consumer"
cat >"$work/static_consumer/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.20)
project(static_consumer LANGUAGES C)
find_package(vantrel $version CONFIG REQUIRED)
add_executable(c_host "$root/examples/c_host/main.c")
target_link_libraries(c_host PRIVATE vantrel::vantrel_static)
EOF
configure_and_build "$work/static_consumer" "$work/static_consumer/build" \
  "-DCMAKE_PREFIX_PATH=$prefix"
run_c_host "$work/static_consumer/build/c_host"
! ldd "$work/static_consumer/build/c_host" | grep -q libvantrel || fail "not linked statically"

step "the C host with a plain compiler command line, through vantrel.pc"
PKG_CONFIG_PATH=$(dirname "$pc_file")
export PKG_CONFIG_PATH
[[ $(pkg-config --modversion vantrel) == "$version" ]] || fail "vantrel.pc has the wrong version"
# shellcheck disable=SC2046,SC2086 # pkg-config's flags and the warnings are meant to be split
"$cc" -std=c11 $warning_flags $(pkg-config --cflags vantrel) "$root/examples/c_host/main.c" \
  $(pkg-config --libs vantrel) -Wl,-rpath,"$(pkg-config --variable=libdir vantrel)" \
  -o "$work/c_host_pkgconfig"
run_c_host "$work/c_host_pkgconfig"
# The command of docs/embedding.md, exactly as written there: it must link and start.
doc_command=$(grep -m1 '^cc .*pkg-config' "$root/docs/embedding.md") ||
  fail "docs/embedding.md shows no pkg-config command line"
mkdir -p "$work/doc_pkgconfig"
cp "$root/examples/c_host/main.c" "$work/doc_pkgconfig/host.c"
(cd "$work/doc_pkgconfig" && unset LD_LIBRARY_PATH && bash -euc "$doc_command") ||
  fail "the command of docs/embedding.md: $doc_command"
run_c_host "$work/doc_pkgconfig/host"
# Statically, with the two commands of docs/embedding.md as written there, the prefix
# /opt/vantrel put in: each must give a program that needs no libvantrel at run time.
mapfile -t static_commands < <(grep -E '^cc .*(libvantrel\.a|vantrel-static)' "$root/docs/embedding.md")
[[ ${#static_commands[@]} -eq 2 ]] || fail "docs/embedding.md shows no two static link commands"
for compiler in "$cc" clang; do
  command -v "$compiler" >/dev/null || { echo "skipped: $compiler is not installed"; continue; }
  for index in 0 1; do
    command=${static_commands[$index]}
    command=${command//\/opt\/vantrel\/lib\//$libdir/}
    command=${command//\/opt\/vantrel\/include/$prefix/include}
    command="$compiler ${command#cc } $warning_flags"
    directory=$work/doc_static_${compiler##*/}_$index
    mkdir -p "$directory"
    cp "$root/examples/c_host/main.c" "$directory/host.c"
    (cd "$directory" && unset LD_LIBRARY_PATH && bash -euc "$command") ||
      fail "the static command of docs/embedding.md: $command"
    ! ldd "$directory/host" | grep -q libvantrel || fail "not linked statically: $command"
    run_c_host "$directory/host"
  done
done

step "the library inside the consumer's tree, through add_subdirectory"
mkdir -p "$work/subdirectory_consumer"
cat >"$work/subdirectory_consumer/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.20)
project(subdirectory_consumer LANGUAGES CXX)
add_subdirectory("$root" vantrel)
add_executable(cpp_host "$root/examples/cpp_host/main.cpp")
target_link_libraries(cpp_host PRIVATE vantrel::vantrel)
EOF
rm -rf "$work/subdirectory_consumer/build"
configure_and_build "$work/subdirectory_consumer" "$work/subdirectory_consumer/build"
run_cpp_host "$work/subdirectory_consumer/build/cpp_host"
# A library inside another project builds neither its tests nor its tools.
[[ ! -e $work/subdirectory_consumer/build/vantrel/tests ]] || fail "the tests were configured"
quiet cmake --install "$work/subdirectory_consumer/build" --prefix "$work/subdirectory_prefix"
[[ ! -e $work/subdirectory_prefix/include/vantrel.h ]] || fail "install rules were generated"
echo "ok: no tests, no install rules"

step "the library inside a parent that names no build type"
# Clang where it is installed: its link-time optimised objects are the ones that a static
# library must not carry into a plain link.
parent_cc=$cc parent_cxx=${CXX:-c++}
if command -v clang >/dev/null && command -v clang++ >/dev/null; then
  parent_cc=clang parent_cxx=clang++
fi
untyped=$work/untyped_parent
rm -rf "$untyped"
configure_untyped() {  # build dir, extra cmake arguments...
  local build=$1
  shift
  quiet cmake -S "$root/tests/consumer" -B "$build" -DVANTREL_SOURCE_DIR="$root" \
    -DCMAKE_C_COMPILER="$parent_cc" -DCMAKE_CXX_COMPILER="$parent_cxx" \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@"
}
# The compile commands of the library's own objects, and of the parent's host.
library_commands() { grep '"command":' "$1/compile_commands.json" | grep '/vantrel_objects\.dir/'; }
host_command() { grep '"command":' "$1/compile_commands.json" | grep '/cpp_host\.dir/'; }
release_flags_line="vantrel: no build type given: the library is built with the Release flags"
configure_untyped "$untyped" -DVANTREL_TARGET=vantrel::vantrel_static
[[ $(grep -c "$release_flags_line" "$work/last.log") -eq 1 ]] ||
  fail "the configuration does not say in one line that the library takes the Release flags"
release_flags=$(sed -n 's/^CMAKE_CXX_FLAGS_RELEASE:[A-Z]*=//p' "$untyped/CMakeCache.txt")
[[ -n $release_flags ]] || fail "no Release flags in $untyped/CMakeCache.txt"
! library_commands "$untyped" | grep -vqF -- " $release_flags " ||
  fail "a library object is compiled without the Release flags '$release_flags'"
! host_command "$untyped" | grep -qF -- " $release_flags " || fail "the parent's host took them too"
quiet cmake --build "$untyped" -j "$jobs"
run_c_host "$untyped/c_host"
run_cpp_host "$untyped/cpp_host"
expect_output "$work/table_host.expected" 0 "$untyped/table_host"
! ldd "$untyped/c_host" | grep -q libvantrel || fail "not linked statically"
echo "ok: built with $release_flags by $parent_cxx, linked statically"
# A parent's build type, or optimisation flags of its own, rule.
configure_untyped "$untyped-debug" -DCMAKE_BUILD_TYPE=Debug
! grep -q "$release_flags_line" "$work/last.log" || fail "a Debug parent is told of the Release flags"
! library_commands "$untyped-debug" | grep -qF -- " $release_flags " ||
  fail "the library of a Debug parent takes the Release flags"
configure_untyped "$untyped-O1" -DCMAKE_CXX_FLAGS=-O1
! grep -q "$release_flags_line" "$work/last.log" || fail "a parent with -O1 is told of the Release flags"
! library_commands "$untyped-O1" | grep -vqF -- "-O1 " || fail "the library leaves out the parent's -O1"
! library_commands "$untyped-O1" | grep -qF -- " $release_flags " ||
  fail "the library of a parent with -O1 takes the Release flags"
echo "ok: a parent's build type and its -O1 rule"

step "the library from a clone, through FetchContent"
# A clone of the working tree as it stands, committed or not, without build directories.
source_files() {
  if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$root" ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' file; do [[ -e $root/$file ]] && printf '%s\0' "$file"; done
  else
    (cd "$root" && find . -path './.git' -prune -o -path './build*' -prune -o -path './out' -prune \
      -o -type f -print0)
  fi
}
fetch=$work/fetchcontent_consumer
rm -rf "$fetch"
clone=$fetch/third_party/vantrel
mkdir -p "$clone"
source_files | tar -C "$root" --null -T - -cf - | tar -C "$clone" -xf -
quiet git -C "$clone" init
quiet git -C "$clone" add -A
quiet git -C "$clone" -c user.name=test -c user.email=test@example.invalid commit -m clone
# The archive command and the two declarations of docs/embedding.md, as written there.
archive_command=$(grep -m1 '^git -C third_party/vantrel archive ' "$root/docs/embedding.md") ||
  fail "docs/embedding.md shows no git archive command"
(cd "$fetch" && bash -euc "$archive_command") || fail "the archive command: $archive_command"
for kind in URL SOURCE_DIR; do
  declaration=$(grep -m1 "^FetchContent_Declare(vantrel $kind " "$root/docs/embedding.md") ||
    fail "docs/embedding.md shows no FetchContent_Declare with $kind"
  cat >"$fetch/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.20)
project(fetchcontent_consumer LANGUAGES C)
include(FetchContent)
$declaration
FetchContent_MakeAvailable(vantrel)
add_executable(c_host "$root/examples/c_host/main.c")
target_link_libraries(c_host PRIVATE vantrel::vantrel)
EOF
  rm -rf "$fetch/build"
  quiet cmake -S "$fetch" -B "$fetch/build" -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_C_FLAGS=$warning_flags" "-DCMAKE_CXX_FLAGS=$cxx_warning_flags"
  # The snippet must configure without a warning (CMake 3.24 and later warn about the
  # timestamps of an archive unless the declaration says how to set them).
  if grep -q "CMake.*Warning" "$work/last.log"; then
    cat "$work/last.log" >&2
    fail "the FetchContent declaration with $kind of docs/embedding.md gives a warning"
  fi
  quiet cmake --build "$fetch/build" -j "$jobs"
  run_c_host "$fetch/build/c_host"
done

# Runs a Windows host under wine: its output without the carriage returns, and on
# Windows the math-error messages go to a message box, not to the output.
run_windows() {  # expected file, expected status, directory, program, arguments...
  local expected=$1 status=$2 directory=$3
  shift 3
  grep -v ': [A-Z]* error$' "$expected" >"$expected.windows" || true
  expect_output "$expected.windows" "$status" bash -c 'cd "$1" && shift && wine "$@" 2>&1 | tr -d "\r"; exit "${PIPESTATUS[0]}"' \
    run "$directory" "$@"
}

# The example hosts built with the three MinGW-w64 commands of docs/embedding.md for one
# Windows DLL, as written there, and run under wine.
windows_hosts() {  # target (i686 or x86_64), the compiler's runtime DLLs...
  local target=$1 build_script=windows-build.sh wine_loader=/usr/lib/wine/wine
  shift
  local runtime=("$@")
  if [[ $target == x86_64 ]]; then
    build_script=windows64-build.sh wine_loader=/usr/lib/wine/wine64
  fi
  if ! command -v "$target-w64-mingw32-g++" >/dev/null || ! command -v "$target-w64-mingw32-gcc" >/dev/null ||
     [[ ! -x $wine_loader ]]; then
    echo "skipped: the MinGW-w64 cross compiler for $target or wine is missing (Debian: g++-mingw-w64-i686 or g++-mingw-w64-x86-64, wine, wine32:i386 or wine64)"
    return
  fi
  local windows=$work/windows-$target
  quiet env VANTREL_WINDOWS_BUILD_DIR="$windows" "$root/scripts/$build_script" "$windows/vantrel"
  # A private, headless wine (64-bit for the 64-bit DLL); a math-error message box shows
  # nothing there and returns.
  export WINEPREFIX=$windows/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY WINEARCH
  [[ $target == x86_64 ]] && export WINEARCH=win64
  [[ -f $WINEPREFIX/system.reg ]] || { timeout 900 wineboot --init </dev/null >/dev/null 2>&1; wineserver -w; }
  local windows_commands
  mapfile -t windows_commands < <(grep -E "^$target-w64-mingw32-g(cc|\+\+) " "$root/docs/embedding.md")
  [[ ${#windows_commands[@]} -eq 3 ]] || fail "docs/embedding.md shows no three MinGW-w64 commands for $target"
  local index command directory dll
  for index in "${!windows_commands[@]}"; do
    command=${windows_commands[$index]}
    directory=$windows/host_$index
    rm -rf "$directory"
    mkdir -p "$directory"
    cp -r "$windows/vantrel" "$directory/"
    case $command in
      *gcc*) cp "$root/examples/c_host/main.c" "$directory/host.c" ;;
      *) cp "$root/examples/cpp_host/main.cpp" "$directory/host.cpp"
         cp "$root/examples/table_host/main.cpp" "$directory/table.cpp" ;;
    esac
    (cd "$directory" && bash -euc "$command $warning_flags") ||
      fail "the MinGW-w64 command of docs/embedding.md: $command"
    if [[ -f $directory/table.cpp ]]; then
      (cd "$directory" && bash -euc "${command//host./table.} $warning_flags") ||
        fail "the MinGW-w64 command of docs/embedding.md for the table host: $command"
    fi
    cp "$directory/vantrel/vantrel.dll" "$directory/"
    # Linked without -static, a C++ host needs the compiler's DLLs beside it.
    if [[ $command == *g++* && $command != *-static* ]]; then
      expect_output /dev/null 53 bash -c 'cd "$1" && wine host.exe' run "$directory"
      for dll in "${runtime[@]}"; do
        cp "$("$target-w64-mingw32-g++" -print-file-name="$dll")" "$directory/"
      done
    fi
    case $command in
      *gcc*) run_windows "$work/c_host_args.expected" 1 "$directory" host.exe "a = 0x7FFFFFFF" \
               "a + 1" "1 +" "2 = 3" ;;
      *) run_windows "$work/cpp_host.expected" 1 "$directory" host.exe <"$work/cpp_host.input"
         run_windows "$work/table_host.expected" 0 "$directory" table.exe
         run_windows "$work/table_host_error.expected" 1 "$directory" table.exe "price *" ;;
    esac
  done
  wineserver -k 2>/dev/null || true
}

step "the examples as 32-bit Windows programs, with the MinGW-w64 commands of docs/embedding.md"
windows_hosts i686 libstdc++-6.dll libgcc_s_dw2-1.dll
step "the examples as 64-bit Windows programs, with the MinGW-w64 commands of docs/embedding.md"
windows_hosts x86_64 libstdc++-6.dll libgcc_s_seh-1.dll

step "all ways of consuming the library work"
