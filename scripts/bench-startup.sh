#!/bin/sh
# Measures the Qt program's start-up against a bare Qt 6 window of the same place and size,
# all under the same Xvfb: milliseconds from exec to the window being mapped, and peak
# resident set. A third run shows the bare window with the program's five captions in its
# fonts, to tell what text alone costs. They take turns, after one unmeasured run each to
# warm the caches; the medians and the ratios to the bare window (the goal is at most 1.15)
# and to the bare window with texts are printed.
#   bench-startup.sh [BUILD_DIR] [RUNS]      defaults: build, 15
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-15}
probe=$build/bench/startup/startup-probe
program=$build/ui/qt/ntpclock
bare=$build/bench/startup/bare-window
for binary in "$probe" "$program" "$bare"; do
    if [ ! -x "$binary" ]; then
        echo "bench-startup.sh: $binary is missing; build $build first (Release)" >&2
        exit 1
    fi
done

if [ -z "${NTPCLOCK_BENCH_DISPLAY:-}" ]; then
    # -noreset: Xvfb would otherwise reset whenever its last client leaves, and refuse the
    # next program while it does.
    exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -noreset" \
        env NTPCLOCK_BENCH_DISPLAY=1 "$0" "$build" "$runs"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Qt asks for a runtime folder; without one it warns on every start.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$probe" "$program" >/dev/null
"$probe" "$bare" >/dev/null
"$probe" "$bare" --texts >/dev/null
run=0
while [ "$run" -lt "$runs" ]; do
    "$probe" "$program" >>"$work/program"
    "$probe" "$bare" >>"$work/bare"
    "$probe" "$bare" --texts >>"$work/texts"
    run=$((run + 1))
done

# Median of one column of a file of "milliseconds kilobytes" lines.
median() {
    cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

program_ms=$(median "$work/program" 1)
program_kb=$(median "$work/program" 2)
bare_ms=$(median "$work/bare" 1)
bare_kb=$(median "$work/bare" 2)
texts_ms=$(median "$work/texts" 1)
texts_kb=$(median "$work/texts" 2)
awk -v runs="$runs" -v pm="$program_ms" -v pk="$program_kb" -v bm="$bare_ms" -v bk="$bare_kb" \
    -v tm="$texts_ms" -v tk="$texts_kb" 'BEGIN {
    printf "start-up under Xvfb, median of %d runs each (taking turns)\n", runs
    printf "%-26s %14s %14s\n", "", "exec->mapped", "peak RSS"
    printf "%-26s %11.1f ms %11.1f MB\n", "ntpclock", pm, pk / 1024
    printf "%-26s %11.1f ms %11.1f MB\n", "bare window", bm, bk / 1024
    printf "%-26s %11.1f ms %11.1f MB\n", "bare window, same texts", tm, tk / 1024
    printf "%-26s %14.3f %14.3f   (goal: at most 1.15 each)\n", "ntpclock / bare", pm / bm, pk / bk
    printf "%-26s %14.3f %14.3f\n", "ntpclock / bare with texts", pm / tm, pk / tk
}'
