#!/bin/sh
# Measures the Qt program's start-up against a bare Qt 6 window of the same place and size,
# all under the same Xvfb: milliseconds from exec to the window being mapped, milliseconds
# from exec to the first paint of the whole window (every control with its text: what the
# user sees), and peak resident set. A third program, the bare window showing the
# program's five captions in its fonts, is the honest floor: any window that shows the same
# Chinese and Latin text must load the same fonts. They take turns, after one unmeasured
# run each to warm the caches; the medians and the ratios are printed, the ratios to the
# bare window with texts against the goals (exec->mapped at most 1.10, peak RSS at most
# 1.05). The machine's other load shows in every figure alike, so use many runs on a
# busy machine.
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
measure() {
    case $1 in
    program) "$probe" "$program" >>"$work/program" ;;
    bare) "$probe" "$bare" >>"$work/bare" ;;
    texts) "$probe" "$bare" --texts >>"$work/texts" ;;
    esac
}
# Each round starts with another of the three, so that none always follows the same one.
run=0
while [ "$run" -lt "$runs" ]; do
    case $((run % 3)) in
    0) order="program bare texts" ;;
    1) order="bare texts program" ;;
    *) order="texts program bare" ;;
    esac
    for name in $order; do
        measure "$name"
    done
    run=$((run + 1))
done

# Median of one column of a file of "mapped-ms painted-ms kilobytes" lines.
median() {
    cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for name in program bare texts; do
    eval "${name}_mapped=\$(median \"\$work/$name\" 1)"
    eval "${name}_painted=\$(median \"\$work/$name\" 2)"
    eval "${name}_kb=\$(median \"\$work/$name\" 3)"
done
awk -v runs="$runs" -v pm="$program_mapped" -v pp="$program_painted" -v pk="$program_kb" \
    -v bm="$bare_mapped" -v bp="$bare_painted" -v bk="$bare_kb" \
    -v tm="$texts_mapped" -v tp="$texts_painted" -v tk="$texts_kb" 'BEGIN {
    printf "start-up under Xvfb, median of %d runs each (taking turns)\n", runs
    printf "%-28s %14s %14s %14s\n", "", "exec->mapped", "exec->painted", "peak RSS"
    printf "%-28s %11.1f ms %11.1f ms %11.1f MB\n", "ntpclock", pm, pp, pk / 1024
    printf "%-28s %11.1f ms %11.1f ms %11.1f MB\n", "bare window", bm, bp, bk / 1024
    printf "%-28s %11.1f ms %11.1f ms %11.1f MB\n", "bare window, same texts", tm, tp, tk / 1024
    printf "%-28s %14.3f %14.3f %14.3f\n", "ntpclock / bare", pm / bm, pp / bp, pk / bk
    printf "%-28s %14.3f %14.3f %14.3f\n", "ntpclock / bare with texts", pm / tm, pp / tp, pk / tk
    printf "%-28s %14s %14s %14s\n", "goal (against same texts)", "1.10", "-", "1.05"
    printf "%-28s %14s %14s %14s\n", "", pm / tm <= 1.10 ? "meets" : "misses", "", pk / tk <= 1.05 ? "meets" : "misses"
}'
