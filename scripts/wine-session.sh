#!/bin/sh
# Runs a cross-built Windows program under Wine in a session of its own that begins at a
# screen resolution, as a user's programs start after the user has set the scale and
# logged in again. From Wine 10 on, a window gets the resolution of the display devices
# that Wine set up as the session began, from the setting then (LogPixels, where the
# Control Panel keeps it), not the setting as its program starts, as older Wine gave it.
#   wine-session.sh PIXELS_PER_INCH PROGRAM.exe [ARG...]
# The session runs on a copy of the caller's prefix (WINEPREFIX, as for wine-run.sh), made
# beside it and removed once the program has ended; the program's exit status is returned.
# A copy that a KILL leaves is the caller's to end: wine-suite.sh ends every prefix in its
# temporary folder.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${WINEPREFIX:-}" ]; then
    echo "wine-session.sh: WINEPREFIX is not set; scripts/test-windows.sh prepares a prefix" >&2
    exit 2
fi
pixels_per_inch=$1
shift
# Wine runs without TMPDIR (see wine-run.sh).
unset TMPDIR

copy=$(mktemp -d "${WINEPREFIX%/}.session.XXXXXX")
trap '"$here/wine-end.sh" "$copy"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
cp -a "$WINEPREFIX/." "$copy/"
# The file names the folder of the original's server (Debian's Wine); the copy's server
# makes one of its own.
rm -f "$copy/wineserver"
export WINEPREFIX="$copy"

"$here/wine-run.sh" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$pixels_per_inch" /f \
    >/dev/null
# That first session ends with its last process, writing the registry into the copy's files;
# the program's starts the next.
if ! timeout 120 wineserver -w; then
    echo "wine-session.sh: the session that set the resolution did not end within 120 s" >&2
    exit 1
fi
status=0
"$here/wine-run.sh" "$@" || status=$?
exit "$status"
