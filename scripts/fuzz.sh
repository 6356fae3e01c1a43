#!/bin/sh
# Builds one libFuzzer target with clang and runs it for SECONDS, keeping its corpus in
# build-fuzz/corpus/TARGET so that each run starts where the last one stopped.
# Crash inputs land in build-fuzz/artifacts/. Prints libFuzzer's run count.
set -eu

if [ $# -ne 2 ]; then
    echo "usage: $0 TARGET SECONDS" >&2
    exit 2
fi
target=$1
seconds=$2

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz

# The whole build gets the coverage instrumentation and the sanitizers, so that the
# libraries the target calls are explored and checked too; the library assertions catch
# out-of-range string and array indexing that the sanitizers cannot see.
cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link -D_GLIBCXX_ASSERTIONS" \
    -DNTPCLOCK_FUZZ=ON -DNTPCLOCK_SANITIZE=ON -DNTPCLOCK_TESTS=OFF -DNTPCLOCK_QT=OFF >/dev/null
cmake --build "$build" -j2 --target "$target"

corpus=$build/corpus/$target
artifacts=$build/artifacts
log=$build/$target.log
mkdir -p "$corpus" "$artifacts"
set -- -max_total_time="$seconds" -artifact_prefix="$artifacts/$target-"
if [ -f "$root/fuzz/$target.dict" ]; then
    set -- "$@" -dict="$root/fuzz/$target.dict"
fi
# A target's own libFuzzer flags, such as the largest input worth trying.
if [ -f "$root/fuzz/$target.flags" ]; then
    set -- "$@" $(cat "$root/fuzz/$target.flags")
fi

status=0
"$build/fuzz/$target" "$@" "$corpus" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    echo "fuzz.sh: $target failed (exit $status), full log in $log" >&2
    exit "$status"
fi
grep -E '^Done [0-9]+ runs' "$log"
