#!/usr/bin/env bash
# Builds the 64-bit Windows DLL (Debian package g++-mingw-w64-x86-64) and collects what a
# Windows host needs in one directory, as scripts/windows-build.sh does for the 32-bit one.
#   scripts/windows64-build.sh [OUTPUT_DIR]        default: build-windows64/dist
set -euo pipefail
VANTREL_WINDOWS_TARGET=x86_64 exec "$(dirname "${BASH_SOURCE[0]}")/windows-build.sh" "$@"
