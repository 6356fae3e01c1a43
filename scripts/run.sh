#!/bin/sh
# Installs what the build needs, builds the program and opens its window on the current
# desktop, X11 or Wayland. Neither the tests nor the benchmarks are configured, so nothing
# that only they need is required. Run it from a desktop session (DISPLAY or
# WAYLAND_DISPLAY set); the package set-up needs root, and is done through sudo when this
# runs as another user.
# The build has a folder of its own, build-run/: the test command, run as root in the same
# clone, builds elsewhere with other options, so a user's build never meets its files.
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

build=build-run
# A folder left by a run as another user (sudo ./scripts/run.sh) cannot be built in.
if [ -e "$build" ] && [ -n "$(find "$build" ! -writable -print -quit)" ]; then
    echo "run.sh: $build/ holds files that $(id -un) cannot write (left by a run as root?):" \
        "remove it (sudo rm -rf $build) and run this again" >&2
    exit 1
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNTPCLOCK_TESTS=OFF -DNTPCLOCK_BENCH=OFF
cmake --build "$build" -j2 --target ntpclock

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: built $build/ui/qt/ntpclock, but neither DISPLAY nor WAYLAND_DISPLAY is set, so there is" >&2
    echo "run.sh: no desktop to open the window on; run this again from a desktop session" >&2
    exit 2
fi
exec "./$build/ui/qt/ntpclock"
