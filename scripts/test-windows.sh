#!/bin/sh
# Cross-builds the 32-bit Windows program with MinGW-w64 (build-win) and runs the Windows
# tests under Wine: the core's unit tests and a driver that works the real program's
# window. Run as root for the tests that serve the "ntp" port in a private network
# namespace; otherwise they skip.
#
# Where the kernel runs no 32-bit code (IA-32 emulation switched off, as on some virtual
# machines), no 32-bit Wine can start by itself. The suite then runs on the same 32-bit
# build with its 32-bit processes under qemu (i386-emulation.sh, which needs root), in a
# 64-bit Wine prefix made with the emulator in place so that its 32-bit side is set up
# too.
#   test-windows.sh
set -eu
# Everything started here ends on an interrupt or TERM to this script (group-run.sh).
[ "${NTPCLOCK_GROUP_RUN:-}" = "$PPID" ] || exec "$(dirname "$0")/group-run.sh" "$0" "$@"
cd "$(dirname "$0")/.."

cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DNTPCLOCK_WERROR=ON
cmake --build build-win -j2
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
    export WINEARCH=win32
    ./scripts/in-netns.sh ./scripts/wine-suite.sh build-win
else
    echo "test-windows.sh: this machine runs no 32-bit code: the suite runs its 32-bit processes under qemu" >&2
    export WINEARCH=win64
    ./scripts/i386-emulation.sh ./scripts/in-netns.sh ./scripts/wine-suite.sh build-win
fi
