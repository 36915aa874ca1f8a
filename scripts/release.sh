#!/usr/bin/env bash
# Makes the release files of the version that CMakeLists.txt names, in OUT_DIR (default
# out/):
#   vantrel-VERSION.tar.gz   the source archive of the release commit, LICENSE included
#   the Windows zip          made by `scripts/windows-release.sh`; skipped with a message
#                            when that script or the MinGW-w64 cross compiler is missing
#   SHA256SUMS               checksums of the files above
#
#   scripts/release.sh [OUT_DIR]
#
# It refuses to run anywhere but on the release commit: HEAD carries the tag vVERSION,
# no tracked file differs from it, and CHANGELOG.md has the version's dated section and
# nothing unreleased. The files are the same bytes from every run on that commit. The
# source archive is built once from a fresh unpacking before it is kept.
set -euo pipefail

. "$(dirname "$0")/lib/common.sh"
cd "$root"
out=$(mkdir -p "${1:-$root/out}" && cd "${1:-$root/out}" && pwd)

fail() { printf 'release: %s\n' "$*" >&2; exit 1; }

version=$(sed -n 's/^project(vantrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "no version found in CMakeLists.txt"
tag=v$version
grep -Eq "^## \[$version\] - [0-9]{4}-[0-9]{2}-[0-9]{2}\$" CHANGELOG.md ||
  fail "CHANGELOG.md has no dated section '## [$version] - YYYY-MM-DD'"
unreleased=$(sed -n '/^## \[Unreleased\]/,/^## \[/{/^## /d;/^[[:space:]]*$/d;p}' CHANGELOG.md)
[[ -z $unreleased ]] || fail "CHANGELOG.md lists unreleased changes: not the release commit"
git rev-parse -q --verify "refs/tags/$tag" >/dev/null ||
  fail "no tag $tag: tag the release commit (git tag -a $tag -m 'Vantrel $version') first"
[[ $(git rev-parse "$tag^{commit}") == $(git rev-parse HEAD) ]] ||
  fail "HEAD is not the release commit $tag ($(git rev-parse --short "$tag^{commit}"))"
[[ -z $(git status --porcelain --untracked-files=no) ]] ||
  fail "tracked files differ from the release commit: commit or stash them"

name=vantrel-$version
archive=$out/$name.tar.gz
# git writes the files with the commit's time and gzip without a name or time stamp.
git archive --format=tar.gz --prefix="$name/" -o "$archive" "$tag"
tar -tzf "$archive" "$name/LICENSE" >/dev/null 2>&1 || fail "the source archive has no LICENSE"
echo "release: $archive"

# The archive must build by itself, without the repository around it.
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
tar -xzf "$archive" -C "$check"
if ! { cmake -S "$check/$name" -B "$check/build" -DCMAKE_BUILD_TYPE=Release \
         -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_TOOLS=OFF -DVANTREL_BUILD_BENCH=OFF &&
       cmake --build "$check/build" -j "$jobs"; } >"$check/log" 2>&1; then
  cat "$check/log" >&2
  fail "the source archive does not build"
fi

files=("$name.tar.gz")
if [[ ! -x scripts/windows-release.sh ]]; then
  echo "release: skipped the Windows zip: scripts/windows-release.sh is missing"
elif ! command -v i686-w64-mingw32-g++ >/dev/null; then
  echo "release: skipped the Windows zip: the cross compiler i686-w64-mingw32-g++ is missing" \
    "(Debian package g++-mingw-w64-i686)"
elif ! command -v x86_64-w64-mingw32-g++ >/dev/null; then
  echo "release: skipped the Windows zip: the cross compiler x86_64-w64-mingw32-g++ is missing" \
    "(Debian package g++-mingw-w64-x86-64)"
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
