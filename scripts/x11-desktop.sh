#!/bin/sh
# Runs a command on a virtual X display of its own (Xvfb) with a window manager (Openbox),
# as a desktop session would give it: windows get frames and are placed within the work
# area. With XFT_DPI the display announces that resolution as a desktop's "Xft.dpi"
# setting does (scale 125 %: 120, 150 %: 144, 200 %: 192).
#   x11-desktop.sh [XFT_DPI] -- COMMAND [ARG...]
set -eu
# Everything started here ends on an interrupt, TERM or KILL to this script (group-run.sh).
[ "${NTPCLOCK_GROUP_RUN:-}" = "$PPID" ] || exec "$(dirname "$0")/group-run.sh" "$0" "$@"
dpi=
if [ "$1" != -- ]; then
    dpi=$1
    shift
fi
shift

tmp=
xvfb=
wm=
cleanup() {
    [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
    [ -z "$tmp" ] || rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
. "$(dirname "$0")/temp-folder.sh"
make_temp_folder

# Tries a check every 0.1 s for at most 60 s, generous on a loaded machine.
wait_until() {
    tenths=0
    until "$@" >/dev/null 2>&1; do
        tenths=$((tenths + 1))
        [ "$tenths" -lt 600 ] || return 1
        sleep 0.1
    done
}

# The display outlives the command, whose programs end first: a compositor on it (Weston)
# whose X server goes first spins and no longer ends on TERM. So Xvfb and Openbox stay out
# of the group that a signal reaches (setsid); the clean-up ends them once the command has
# ended, or the kernel as this script ends (--pdeathsig).
# Without -noreset the server would forget the setting when xprop disconnects.
setsid setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$tmp/display" \
    2>"$tmp/xvfb.log" &
xvfb=$!
wait_until test -s "$tmp/display" || { echo "x11-desktop.sh: Xvfb gave no display:" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
DISPLAY=":$(cat "$tmp/display")"
export DISPLAY
if [ -n "$dpi" ]; then
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi
"
fi
# The desktop has no session bus. Not told so, D-Bus would look for one through the X
# display, and Qt's attempt leaves memory that LeakSanitizer reports.
export DBUS_SESSION_BUS_ADDRESS=disabled:
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
setsid setpriv --pdeathsig TERM openbox >"$tmp/openbox.log" 2>&1 &
wm=$!
managed() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_until managed || { echo "x11-desktop.sh: Openbox did not start:" >&2; cat "$tmp/openbox.log" >&2; exit 1; }
"$@"
