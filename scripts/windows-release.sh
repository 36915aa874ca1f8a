#!/usr/bin/env bash
# Builds both Windows DLLs and packs the release archive for Windows users:
# build-windows/vantrel-VERSION-win32.zip with the 32-bit vantrel.dll, vantrel.lib,
# vantrel.def, vantrel.h, vantrel.hpp, README.txt (how to call Eval from C) and
# LICENSE.txt, and in its folder x64/ the same five files of the 64-bit DLL. Needs
# g++-mingw-w64-i686, g++-mingw-w64-x86-64 and zip. With --check it packs the zip twice,
# under the umasks 022 and 077, and fails unless both are the same bytes with every
# file's mode 0644.
#   scripts/windows-release.sh [OUTPUT_DIR]          default: build-windows
#   scripts/windows-release.sh --check [OUTPUT_DIR]
set -euo pipefail

. "$(dirname "$0")/lib/common.sh"
if [[ ${1:-} == --check ]]; then
  output=${2:-$root/build-windows}
  for mask in 022 077; do
    (umask "$mask" && "$0" "$output/umask-$mask" >/dev/null)
  done
  for first in "$output"/umask-022/*.zip; do
    second=$output/umask-077/$(basename "$first")
    cmp "$first" "$second" || { echo "windows-release: the zip depends on the umask" >&2; exit 1; }
    modes=$(zipinfo "$first" | awk '/^[-d]/ && $1 != "-rw-r--r--"')
    [[ -z $modes ]] || { printf 'windows-release: entries not of mode 0644:\n%s\n' "$modes" >&2; exit 1; }
    echo "windows-release: $(basename "$first") is the same under the umasks 022 and 077"
  done
  exit 0
fi
output=${1:-$root/build-windows}
version=$(sed -n 's/^project(vantrel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=vantrel-$version-win32

if ! command -v zip >/dev/null; then
  echo "windows-release: zip not found (install zip)" >&2
  exit 1
fi

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
"$root/scripts/windows-build.sh" "$staging/$name"
"$root/scripts/windows64-build.sh" "$staging/$name/x64"
cp "$root/packaging/windows/README.txt" "$staging/$name/"
cp "$root/LICENSE" "$staging/$name/LICENSE.txt"
# Windows line endings for the texts, so that Notepad shows them as written.
sed -i 's/$/\r/' "$staging/$name/README.txt" "$staging/$name/LICENSE.txt"

# The same bytes from every build of one commit, whatever the umask: the files have mode
# 0644 and carry the commit's time, are packed in sorted order, without directory entries
# and without owner, group or extra times (-X).
stamp=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)
chmod 0755 "$staging/$name"
find "$staging/$name" -type f -exec chmod 0644 {} +
find "$staging/$name" -exec touch -h -d "@$stamp" {} +
# Absolute, since the packing runs in the staging directory.
output=$(mkdir -p "$output" && cd "$output" && pwd)
rm -f "$output/$name.zip"
(cd "$staging" && find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -q -X -D "$output/$name.zip" -@)
echo "windows-release: $output/$name.zip"
