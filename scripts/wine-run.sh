#!/bin/sh
# Runs a cross-built Windows program under Wine, quiet and without the slow parts of a
# desktop Wine: CMake's emulator for the Windows build's tests.
#   wine-run.sh PROGRAM.exe [ARG...]
# The prefix is the caller's: test-windows.sh prepares one and exports WINEPREFIX and
# WINEARCH (win32 where 32-bit code runs natively; win64 elsewhere, whose loader runs the
# 64-bit build and hands 32-bit programs to the 32-bit one under the emulator).
#
# Every process a Windows program starts (the program under test, Wine's desktop process,
# a crash handler) inherits the program's Unix descriptors. Were those ctest's pipes, ctest
# would wait for the last such process to end, not for the test. So the program writes
# into files of this script's own, which are copied out once it has ended; whatever it
# left behind keeps only those files open.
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
    wine=/usr/lib/wine/wine64
else
    wine=wine
fi

output=$(mktemp -d "${TMPDIR:-/tmp}/wine-run.XXXXXX")
program=
trap 'rm -rf "$output"' EXIT
# Interrupted (ctest's timeout, Ctrl+C), the program ends too, and what it wrote is shown.
trap '[ -z "$program" ] || kill "$program" 2>/dev/null; cat "$output/out"; cat "$output/err" >&2; exit 130' INT TERM

"$wine" "$@" </dev/null >"$output/out" 2>"$output/err" &
program=$!
status=0
wait "$program" || status=$?
cat "$output/out"
cat "$output/err" >&2
exit "$status"
