#!/bin/sh
# Runs a cross-built Windows program under Wine on two monitors side by side: 1024x768 and,
# right of it, 1440x900. They are the two screens of a nested X display (Xephyr, in the
# display that DISPLAY names) joined by Xinerama; that display has no RandR, so that Wine
# takes its monitors from Xinerama (through RandR, Wine 8 sees one monitor). The program
# runs in a Wine session of its own at 96 pixels per inch (wine-session.sh, on a copy of
# the caller's WINEPREFIX), as a session begins on the monitors that are there.
#   wine-two-monitors.sh PROGRAM.exe [ARG...]
set -eu
# Everything started here ends on an interrupt, TERM or KILL to this script (group-run.sh).
[ "${NTPCLOCK_GROUP_RUN:-}" = "$PPID" ] || exec "$(dirname "$0")/group-run.sh" "$0" "$@"
here=$(cd "$(dirname "$0")" && pwd)

tmp=
x_server=
cleanup() {
    [ -z "$x_server" ] || kill "$x_server" 2>/dev/null || true
    wait 2>/dev/null || true
    [ -z "$tmp" ] || rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
. "$here/temp-folder.sh"
make_temp_folder

# The display outlives the program, and ends with this script (--pdeathsig) at the latest.
. "$here/x-server.sh"
start_x_server "$tmp/xephyr.log" setsid setpriv --pdeathsig TERM Xephyr -screen 1024x768+0+0 \
    -screen 1440x900+1024+0 +xinerama -extension RANDR -nolisten tcp -no-host-grab
# The program under test reads how many monitors to expect.
export NTPCLOCK_MONITORS=2

status=0
"$here/wine-session.sh" 96 "$@" || status=$?
exit "$status"
