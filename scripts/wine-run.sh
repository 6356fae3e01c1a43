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
# into files that are deleted as soon as they are open (nothing is left behind however
# this script ends), and tail passes what it writes on while it runs, until this script
# has ended: a test that ctest kills at its timeout still shows what the program wrote.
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
exec 3>"$output/out" 4>"$output/err" 5<"$output/out" 6<"$output/err"
rm -r "$output"
# Wine runs without TMPDIR: where it is set, every process of Debian 13's Wine (10.0) aborts
# as it starts ("free(): invalid pointer": Debian's patch that puts the server's folder
# under TMPDIR frees the variable's own text). Without it that folder goes under /tmp.
unset TMPDIR
# The copies end after a last read once `alive` has ended: when the script ends, or is
# killed, as the kernel ends `alive` then (--pdeathsig).
setpriv --pdeathsig KILL sleep infinity 5<&- 6<&- &
alive=$!
tail --pid="$alive" --sleep-interval=0.1 --lines=+1 --follow <&5 5<&- 6<&- &
copies=$!
tail --pid="$alive" --sleep-interval=0.1 --lines=+1 --follow <&6 5<&- 6<&- >&2 &
copies="$copies $!"
exec 5<&- 6<&-
# Interrupted (Ctrl+C, TERM), the program ends too. The traps are in place before it starts,
# so that a signal as it starts still ends it.
finish() {
    trap '' INT TERM
    # The program is the last job started once it runs; before that, the last copy, which
    # has nothing to pass on yet.
    kill "$1" "$alive" 2>/dev/null || true
    # shellcheck disable=SC2086 # two process numbers
    wait $copies || true
    exit "$2"
}
trap 'finish "$!" 130' INT
trap 'finish "$!" 143' TERM
"$wine" "$@" </dev/null >&3 2>&4 3>&- 4>&- &
status=0
wait "$!" || status=$?
finish "$!" "$status"
