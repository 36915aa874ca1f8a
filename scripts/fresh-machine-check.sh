#!/usr/bin/env bash
# Tries the README's set-up as a newcomer would, on a machine as it comes new: makes a
# minimal Debian root with mmdebstrap from this machine's own apt sources, with only a
# C++ compiler, CMake, make and git added, clones this repository there (the committed
# HEAD of its branch) and runs the two commands of the README's set-up section in the
# clone, exactly as the README writes them, as root in a chroot.
#
#   scripts/fresh-machine-check.sh [--keep]
#
# Run it as root; it needs mmdebstrap (Debian package). It is not part of CI: it takes
# many minutes and downloads some hundreds of megabytes of packages. The root is made
# under $TMPDIR (else /var/tmp) and removed at the end; --keep leaves it there.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
keep=false
case ${1:-} in
  --keep) keep=true ;;
  "") ;;
  *) echo "usage: scripts/fresh-machine-check.sh [--keep]" >&2; exit 2 ;;
esac

fail() { printf 'fresh-machine-check: %s\n' "$*" >&2; exit 1; }
step() { printf '\n=== %s\n' "$*"; }

[ "$(id -u)" -eq 0 ] || fail "run it as root: it makes a chroot and mounts /proc, /sys and /dev in it"
command -v mmdebstrap >/dev/null || fail "mmdebstrap is missing (apt-get install mmdebstrap)"

# The set-up commands: the first two sh blocks of the README, each run as it stands.
readme_blocks=$(mktemp -d)
awk -v dir="$readme_blocks" '
  /^```sh$/ { inside = 1; block++; next }
  /^```$/ { inside = 0; next }
  inside && block <= 2 { print > (dir "/" block) }' "$repo/README.md"
[ -s "$readme_blocks/1" ] && [ -s "$readme_blocks/2" ] || fail "README.md has no two sh blocks"
first_command=$(cat "$readme_blocks/1")
second_command=$(cat "$readme_blocks/2")
rm -rf "$readme_blocks"

# This machine's apt sources, as they are: every list that names a repository.
sources=()
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$list" ] && grep -qE '^[[:space:]]*(deb|Types:)' "$list" && sources+=("$list")
done
[ ${#sources[@]} -gt 0 ] || fail "this machine has no apt sources in /etc/apt/sources.list*"
# shellcheck source=/dev/null
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$suite" ] || fail "no VERSION_CODENAME in /etc/os-release"

branch=$(git -C "$repo" symbolic-ref --short -q HEAD || echo HEAD)
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
  echo "fresh-machine-check: note: uncommitted changes are not part of the clone"
fi

root=$(mktemp -d "${TMPDIR:-/var/tmp}/vantrel-fresh-machine.XXXXXX")
chmod 755 "$root"  # apt downloads as its own user, who must reach the root's lists
mounted=()
cleanup() {
  local point
  for point in "${mounted[@]}"; do
    umount -R "$point" 2>/dev/null || umount -lR "$point" 2>/dev/null || true
  done
  if $keep; then
    echo "fresh-machine-check: the root is kept in $root"
  elif findmnt -rn -o TARGET | grep -q "^$root/"; then
    echo "fresh-machine-check: something is still mounted under $root; it is left there" >&2
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT

step "a minimal $suite root from ${sources[*]}, with g++, cmake, make and git"
mmdebstrap --variant=minbase --include=g++,cmake,make,git "$suite" "$root" "${sources[@]}"

# wine, the sanitizers and the tests' terminals need the kernel's file systems; apt
# inside needs to resolve names.
for point in proc sys dev; do
  mount --rbind "/$point" "$root/$point"
  mount --make-rslave "$root/$point"
  mounted=("$root/$point" "${mounted[@]}")
done
cp /etc/resolv.conf "$root/etc/resolv.conf"

step "a fresh clone of $branch"
git -C "$repo" bundle create "$root/srv/vantrel.bundle" "$branch"
clone_options=()
[ "$branch" = HEAD ] || clone_options=(--branch "$branch")
chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  git clone "${clone_options[@]}" /srv/vantrel.bundle /srv/vantrel

in_clone() {  # runs one README command in the clone, as a login shell of root would
  printf '\n$ %s\n' "$1"
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd /srv/vantrel && $1"
}

step "the README's first command"
in_clone "$first_command"
step "the README's second command"
in_clone "$second_command"
step "both README commands succeeded on a fresh $suite machine"
