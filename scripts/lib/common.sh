# The set-up the scripts share, in POSIX sh for the sh and the bash scripts alike. A script
# in scripts/ sources it first:
#   . "$(dirname "$0")/lib/common.sh"
# It sets
#   root               the repository
#   jobs               parallel jobs for builds and ctest: $JOBS, else every processor
#   warning_flags      every warning a parent project may turn on, as errors (C and C++)
#   cxx_warning_flags  those and the C++ ones
# and defines
#   use_work_dir [DIR]  work=DIR (made if missing), or a temporary directory removed when
#                       the script exits (the script's own EXIT trap would replace that)
#   step TEXT           a heading in the script's output

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
warning_flags="-Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Werror"
cxx_warning_flags="$warning_flags -Wold-style-cast"

use_work_dir() {
  if [ $# -gt 0 ]; then
    work=$(mkdir -p "$1" && cd "$1" && pwd)
  else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
  fi
}

step() { printf '\n== %s\n' "$*"; }
