#!/bin/sh
# Builds the program and runs every test, from a clean clone on Debian 12 or 13, as root:
#   1. installs what the build and the tests need (setup.sh --tests) and unpacks chronyd;
#   2. a warning-free build and its whole suite;
#   3. the same suite under AddressSanitizer and UndefinedBehaviorSanitizer;
#   4. a short run of each fuzz target;
#   5. the 32-bit Windows build and its suite under Wine.
set -eu
# Everything started here ends on an interrupt or TERM to this script (group-run.sh).
[ "${NTPCLOCK_GROUP_RUN:-}" = "$PPID" ] || exec "$(dirname "$0")/group-run.sh" "$0" "$@"
cd "$(dirname "$0")/.."

./scripts/setup.sh --tests
chronyd=$(./scripts/fetch-chrony.sh "$PWD/build-cache/chrony")

suite() {
    dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNTPCLOCK_WERROR=ON \
        -DNTPCLOCK_TESTS=ON -DNTPCLOCK_BENCH=ON -DNTPCLOCK_CHRONYD="$chronyd" "$@"
    cmake --build "$dir" -j2
    ctest --test-dir "$dir" --output-on-failure -j2 --timeout 300
}

suite build
suite build-asan -DNTPCLOCK_SANITIZE=ON
for target in FuzzReply FuzzDateTimeToText FuzzKeReply FuzzNtsReply; do
    ./scripts/fuzz.sh "$target" 20
done
./scripts/test-windows.sh

echo "test.sh: every test passed"
