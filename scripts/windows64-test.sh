#!/usr/bin/env bash
# Builds the 64-bit Windows DLL and tests it under wine in a 64-bit prefix (WINEARCH=win64,
# Debian's wine64), as scripts/windows-test.sh tests the 32-bit one: the binary interface,
# the prepared programs and the message channel, the C++ header's tests, the README's
# examples, and the agreement with the Linux build. Skipped, with success, without
# g++-mingw-w64-x86-64, wine64 or googletest.
#   scripts/windows64-test.sh
set -euo pipefail
VANTREL_WINDOWS_TARGET=x86_64 exec "$(dirname "${BASH_SOURCE[0]}")/windows-test.sh" "$@"
