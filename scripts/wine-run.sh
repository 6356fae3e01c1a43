#!/bin/sh
# Runs a cross-built Windows program under Wine, quiet and without the slow parts of a
# desktop Wine: CMake's emulator for the Windows build's tests.
#   wine-run.sh PROGRAM.exe [ARG...]
# The prefix is the caller's: test-windows.sh prepares one and exports WINEPREFIX and
# WINEARCH (win32 runs 32-bit programs, win64 the 64-bit build of machines without 32-bit
# user code).
set -eu
if [ -z "${WINEPREFIX:-}" ]; then
    echo "wine-run.sh: WINEPREFIX is not set; scripts/test-windows.sh prepares a prefix" >&2
    exit 2
fi
export WINEDEBUG="${WINEDEBUG:--all}"
# No .NET or HTML engine downloads, no menu entries written into the desktop's folders.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
if [ "${WINEARCH:-win32}" = win64 ]; then
    export WINELOADER=/usr/lib/wine/wine64
    exec /usr/lib/wine/wine64 "$@"
fi
exec wine "$@"
