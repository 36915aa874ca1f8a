#!/usr/bin/env bash
# Makes the release files of the version that CMakeLists.txt names, in out/:
#   vantrel-VERSION.tar.gz   the source archive of the committed tree (HEAD), LICENSE
#                            included
#   the Windows zip          made by `scripts/windows-release.sh out`; skipped with a
#                            message when that script or the MinGW-w64 cross compiler
#                            is missing
#   SHA256SUMS               checksums of the files above
#
#   scripts/release.sh
#
# The version must have its section in CHANGELOG.md. The source archive is built once
# from a fresh unpacking before it is kept.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
out=$repo/out

fail() { printf 'release: %s\n' "$*" >&2; exit 1; }

version=$(sed -n 's/^project(vantrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n $version ]] || fail "no version found in CMakeLists.txt"
grep -q "^## \[$version\]" CHANGELOG.md || fail "CHANGELOG.md has no section for $version"
if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
  echo "release: note: uncommitted changes are not part of the source archive"
fi

mkdir -p "$out"
name=vantrel-$version
archive=$out/$name.tar.gz
git archive --format=tar.gz --prefix="$name/" -o "$archive" HEAD
tar -tzf "$archive" "$name/LICENSE" >/dev/null 2>&1 || fail "the source archive has no LICENSE"
echo "release: $archive"

# The archive must build by itself, without the repository around it.
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
tar -xzf "$archive" -C "$check"
if ! { cmake -S "$check/$name" -B "$check/build" -DCMAKE_BUILD_TYPE=Release \
         -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_TOOLS=OFF -DVANTREL_BUILD_BENCH=OFF &&
       cmake --build "$check/build" -j "$(nproc)"; } >"$check/log" 2>&1; then
  cat "$check/log" >&2
  fail "the source archive does not build"
fi

files=("$name.tar.gz")
if [[ ! -x scripts/windows-release.sh ]]; then
  echo "release: skipped the Windows zip: scripts/windows-release.sh is missing"
elif ! command -v i686-w64-mingw32-g++ >/dev/null; then
  echo "release: skipped the Windows zip: the cross compiler i686-w64-mingw32-g++ is missing" \
    "(Debian package g++-mingw-w64-i686)"
else
  scripts/windows-release.sh "$out"
  for zip in "$out"/*"$version"*.zip; do
    [[ -e $zip ]] || fail "scripts/windows-release.sh left no zip for $version in out/"
    files+=("$(basename "$zip")")
    echo "release: $zip"
  done
fi

(cd "$out" && sha256sum "${files[@]}" >SHA256SUMS)
echo "release: $out/SHA256SUMS"
