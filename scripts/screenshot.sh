#!/bin/sh
# Takes the README's pictures of the real window under Xvfb: docs/screenshot.png at start-up
# and docs/screenshot-after.png after a query that a chronyd on loopback answers. The
# program asks the "ntp" service (port 123), so everything runs as root in a private
# network namespace (in-netns.sh) where chronyd may serve on that port. The pictures show
# a Taiwanese user's date format (zh_TW.UTF-8).
#   screenshot.sh [BUILD_DIR]      default: build
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
program=$build/ui/qt/ntpclock
if [ ! -x "$program" ]; then
    echo "screenshot.sh: $program is missing; build $build first" >&2
    exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "screenshot.sh: run as root (chronyd must serve on port 123 in a private network namespace)" >&2
    exit 1
fi

# The X server starts outside the namespace: its readiness signal and display lock rely on
# the machine's process table. Its socket is a file, which the namespace still reaches.
if [ -z "${NTPCLOCK_SCREENSHOT_DISPLAY:-}" ]; then
    exec xvfb-run --auto-servernum --server-args="-screen 0 800x500x24 -noreset" \
        env NTPCLOCK_SCREENSHOT_DISPLAY=1 "$0" "$build"
fi
if [ "${NTPCLOCK_PRIVATE_NET:-}" != 1 ]; then
    NTPCLOCK_CHRONYD=$(./scripts/fetch-chrony.sh "$PWD/build-cache/chrony")
    export NTPCLOCK_CHRONYD
    exec ./scripts/in-netns.sh "$0" "$build"
fi

work=$(mktemp -d)
chronyd_pid=
program_pid=
cleanup() {
    [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
    [ -z "$chronyd_pid" ] || kill "$chronyd_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Tries a check every 0.1 s for at most 5 s.
wait_until() {
    tries=0
    until "$@" >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ "$tries" -ge 50 ]; then
            return 1
        fi
        sleep 0.1
    done
}

# chronyd serves its own clock as a local reference, and never touches the machine's (-x).
./scripts/chrony-config.sh 123 "$work" >"$work/chrony.conf"
"$NTPCLOCK_CHRONYD" -x -d -u root -f "$work/chrony.conf" >"$work/chronyd.log" 2>&1 &
chronyd_pid=$!
serving() { ss -Hlun 'sport = :123' | grep -q 127.0.0.1; }
wait_until serving || { echo "screenshot.sh: chronyd did not start:" >&2; cat "$work/chronyd.log" >&2; exit 1; }

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
LC_ALL=zh_TW.UTF-8 "$program" >"$work/program.log" 2>&1 &
program_pid=$!
find_window() { xdotool search --onlyvisible --classname '^ntpclock$' | head -n 1 | grep .; }
wait_until find_window || { echo "screenshot.sh: the window did not appear:" >&2; cat "$work/program.log" >&2; exit 1; }
window=$(find_window)
# Time for the first paint, which no X event announces.
sleep 1
mkdir -p docs
import -window "$window" docs/screenshot.png

# The edit box has the focus with its text selected: typing replaces the server name.
xdotool type --delay 20 127.0.0.1
xdotool key Tab space
sleep 1
import -window "$window" docs/screenshot-after.png
echo "screenshot.sh: wrote docs/screenshot.png and docs/screenshot-after.png"
