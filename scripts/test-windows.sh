#!/bin/sh
# Cross-builds the 32-bit Windows program with MinGW-w64 (build-win) and runs the Windows
# tests under Wine: the core's unit tests and a driver that works the real program's
# window. Run as root for the tests that serve the "ntp" port in a private network
# namespace; otherwise they skip.
#
# Where the kernel runs no 32-bit code (IA-32 emulation switched off, as on some virtual
# machines), no 32-bit Wine can start by itself. The 32-bit program is then checked without
# running it (its imports and size), the tests run on the same sources built for 64-bit
# Windows (build-win64) under 64-bit Wine. With --i386-emulation the 32-bit build then
# runs under qemu as well (i386-emulation.sh, wine-i386.sh): its test programs once each,
# and the real 32-bit exe driven by the 64-bit driver. That part takes 10 minutes or more
# and is not yet dependable enough for the test command, so it runs only when asked.
#   test-windows.sh [--i386-emulation]
set -eu
cd "$(dirname "$0")/.."

emulate=
case "${1:-}" in
"") ;;
--i386-emulation) emulate=1 ;;
*)
    echo "usage: test-windows.sh [--i386-emulation]" >&2
    exit 2
    ;;
esac

# build DIR TOOLCHAIN [cmake --build options]
build() {
    dir=$1
    toolchain=$2
    shift 2
    cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/$toolchain" -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DNTPCLOCK_QT=OFF -DNTPCLOCK_WERROR=ON
    cmake --build "$dir" -j2 "$@"
}

if /usr/lib/wine/wine --version >/dev/null 2>&1; then
    build build-win mingw-i686.cmake
    export WINEARCH=win32
    tree=build-win
else
    echo "test-windows.sh: this machine cannot run 32-bit code; running the suite on the 64-bit build" >&2
    build build-win mingw-i686.cmake
    cmake -DPROGRAM=build-win/ui/win32/ntpclock.exe -DOBJDUMP=i686-w64-mingw32-objdump -DMAX_SIZE=307200 \
        -P ui/win32/CheckProgram.cmake
    build build-win64 mingw-x86_64.cmake
    export WINEARCH=win64
    tree=build-win64
fi
./scripts/in-netns.sh ./scripts/wine-suite.sh "$tree"
if [ "$tree" = build-win64 ] && [ -n "$emulate" ]; then
    ./scripts/i386-emulation.sh ./scripts/in-netns.sh ./scripts/wine-suite.sh build-win ./scripts/wine-i386.sh \
        build-win build-win64
fi
