#!/bin/sh
# Runs a Qt program on a Wayland desktop: Debian's Weston compositor, nested as a window in
# the X display that the caller gives (x11-desktop.sh), at a scale of 1 or 2 (200 %).
#   weston-desktop.sh SCALE -- COMMAND [ARG...]
set -eu
# Everything started here ends on an interrupt, TERM or KILL to this script (group-run.sh).
[ "${NTPCLOCK_GROUP_RUN:-}" = "$PPID" ] || exec "$(dirname "$0")/group-run.sh" "$0" "$@"
scale=$1
shift 2
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ -z "${DISPLAY:-}" ]; then
    echo "weston-desktop.sh: needs DISPLAY and XDG_RUNTIME_DIR (run it inside x11-desktop.sh)" >&2
    exit 2
fi
socket=ntpclock-weston
weston --backend=x11-backend.so --socket="$socket" --width=1280 --height=800 --scale="$scale" --idle-time=0 \
    --no-config >"$XDG_RUNTIME_DIR/weston.log" 2>&1 &
weston=$!
trap 'kill "$weston" 2>/dev/null && wait "$weston" || true' EXIT
# Interrupted, the script waits for the command (which has the signal too) and ends Weston.
trap 'exit 130' INT
trap 'exit 143' TERM
# The socket appears once Weston takes clients: generous on a loaded machine.
tenths=0
until [ -S "$XDG_RUNTIME_DIR/$socket" ]; do
    tenths=$((tenths + 1))
    if ! kill -0 "$weston" 2>/dev/null || [ "$tenths" -ge 600 ]; then
        echo "weston-desktop.sh: Weston took no clients within $((tenths / 10)) s:" >&2
        cat "$XDG_RUNTIME_DIR/weston.log" >&2
        exit 1
    fi
    sleep 0.1
done
WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$@"
