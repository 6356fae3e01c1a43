#!/bin/sh
# Installs what the build needs, builds the program (in build/, the tests' build too) and opens its
# window on the current desktop. Neither the tests nor the benchmarks are configured, so
# nothing that only they need is required. Run it from a desktop session (DISPLAY set); the package
# set-up needs root, and is done through sudo when this runs as another user.
set -eu
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
    ./scripts/setup.sh
elif command -v sudo >/dev/null; then
    sudo ./scripts/setup.sh
else
    echo "run.sh: installing the build's packages needs root: run as root or install sudo" >&2
    exit 1
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNTPCLOCK_TESTS=OFF -DNTPCLOCK_BENCH=OFF
cmake --build build -j2 --target ntpclock

if [ -z "${DISPLAY:-}" ]; then
    echo "run.sh: built build/ui/qt/ntpclock, but DISPLAY is not set, so there is no desktop" >&2
    echo "run.sh: to open the window on; run this again from a desktop session" >&2
    exit 2
fi
exec ./build/ui/qt/ntpclock
