#!/bin/sh
# Takes the README's pictures of the real windows after a query that a chronyd on loopback
# answers, each with its title bar and frame, as a Taiwanese user (zh_TW.UTF-8) sees them,
# at a screen scale of 100 % (96 dpi) and of 150 % (144 dpi, the "-150" pictures):
#   docs/screenshot-linux.png    the Qt program, framed by Openbox, under Xvfb (Xft.dpi);
#   docs/screenshot-windows.png  the Windows program under Wine, which draws its own frame
#                                (the user's LogPixels).
# The programs ask the "ntp" service (port 123), so everything runs as root in a private
# network namespace (in-netns.sh) where chronyd may serve on that port.
#   screenshot.sh [BUILD_DIR [WINDOWS_BUILD_DIR]]   defaults: build and build-win
# The Windows program runs in a 64-bit Wine prefix, which runs 32-bit programs too: where
# the kernel runs no 32-bit code, under qemu (i386-emulation.sh).
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
windows_build=${2:-build-win}
program=$build/ui/qt/ntpclock
windows_program=$windows_build/ui/win32/ntpclock.exe
for file in "$program" "$windows_program"; do
    if [ ! -f "$file" ]; then
        echo "screenshot.sh: $file is missing; build it first (see README.md)" >&2
        exit 1
    fi
done
export WINEARCH=win64
if [ "$(id -u)" -ne 0 ]; then
    echo "screenshot.sh: run as root (chronyd must serve on port 123 in a private network namespace)" >&2
    exit 1
fi

# The X server starts outside the namespace: its readiness signal and display lock rely on
# the machine's process table. Its socket is a file, which the namespace still reaches.
if [ -z "${NTPCLOCK_SCREENSHOT_DISPLAY:-}" ]; then
    emulation=
    if x86_64-w64-mingw32-objdump -f "$windows_program" | grep -q 'file format pei-i386'; then
        emulation=./scripts/i386-emulation.sh
    fi
    exec $emulation xvfb-run --auto-servernum --server-args="-screen 0 800x500x24 -noreset" \
        env NTPCLOCK_SCREENSHOT_DISPLAY=1 "$0" "$build" "$windows_build"
fi
if [ "${NTPCLOCK_PRIVATE_NET:-}" != 1 ]; then
    NTPCLOCK_CHRONYD=$(./scripts/fetch-chrony.sh "$PWD/build-cache/chrony")
    export NTPCLOCK_CHRONYD
    exec ./scripts/in-netns.sh "$0" "$build" "$windows_build"
fi

work=$(mktemp -d)
chronyd_pid=
wm_pid=
program_pid=
cleanup() {
    # The program, or the Wine session script and the program's wine-run.sh under it.
    [ -z "$program_pid" ] || pkill -TERM -P "$program_pid" 2>/dev/null || true
    [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
    # Every Wine process ends before its prefix goes.
    [ -z "${WINEPREFIX:-}" ] || ./scripts/wine-end.sh "$work"/wine*
    [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
    [ -z "$chronyd_pid" ] || kill "$chronyd_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Tries a check every 0.1 s for at most 5 s, or for `limit` tries.
wait_until() {
    tries=0
    until "$@" >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ "$tries" -ge "${limit:-50}" ]; then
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

export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
export XDG_CONFIG_HOME="$work/xdg/config" XDG_DATA_HOME="$work/xdg/data" XDG_CACHE_HOME="$work/xdg/cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
managed() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_until managed || { echo "screenshot.sh: Openbox did not start:" >&2; cat "$work/openbox.log" >&2; exit 1; }

# Wine takes the user's regional settings from the C library's locale, which needs
# compiling for zh_TW; Qt carries its own locale data.
mkdir "$work/locale"
localedef -i zh_TW -f UTF-8 "$work/locale/zh_TW.UTF-8"
export LOCPATH="$work/locale" LC_ALL=zh_TW.UTF-8

# The edit box has the focus with its text selected when the window opens: typing replaces
# the server name. Then the window is taken with its frame.
#   query WINDOW OUTPUT [import option...]
query() {
    window=$1
    output=$2
    shift 2
    # Time for the first paint. Only the X server's DAMAGE extension tells when a window
    # has been drawn (the start-up benchmark's probe watches it that way); none of the
    # tools used here can wait for it, so the window is given a second.
    sleep 1
    # A window that the window manager leaves alone cannot be activated through it.
    timeout 5 xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    xdotool type --delay 20 127.0.0.1
    xdotool key Tab space
    sleep 1
    import "$@" -window "$window" "$output"
}
mkdir -p docs

# The picture's name at a resolution: docs/screenshot-PLATFORM.png at 96 dpi, with "-150"
# at 144.
#   picture PLATFORM DPI
picture() {
    if [ "$2" = 96 ]; then
        echo "docs/screenshot-$1.png"
    else
        echo "docs/screenshot-$1-$(($2 * 100 / 96)).png"
    fi
}

find_window() { xdotool search --onlyvisible --classname '^ntpclock$' | head -n 1 | grep .; }
for dpi in 96 144; do
    # What a desktop's scale setting announces to Qt.
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi
"
    "$program" >"$work/program.log" 2>&1 &
    program_pid=$!
    wait_until find_window ||
        { echo "screenshot.sh: the window did not appear:" >&2; cat "$work/program.log" >&2; exit 1; }
    query "$(find_window)" "$(picture linux "$dpi")" -frame
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=
done

# A fresh Wine prefix; Wine draws the window's frame itself, as Windows would, when the
# window manager leaves its windows alone.
export WINEPREFIX="$work/wine" WINEDEBUG=-all
./scripts/wine-prefix.sh
# Its session ends, writing the registry into the prefix's files, which each scale's
# session copies. Wine runs without TMPDIR (see wine-run.sh).
env -u TMPDIR wineserver -w
# By its caption: the program's hidden owner window (its taskbar entry) has the same class.
find_windows_window() { xdotool search --onlyvisible --name '^中原標準時間$' | head -n 1 | grep .; }
for dpi in 96 144; do
    # Each scale in a Wine session that begins at it, as a user's programs start after the
    # scale changed and the user logged in again.
    ./scripts/wine-session.sh "$dpi" "$windows_program" >"$work/windows-program.log" 2>&1 &
    program_pid=$!
    limit=300 wait_until find_windows_window ||
        { echo "screenshot.sh: the Windows window did not appear:" >&2; cat "$work/windows-program.log" >&2; exit 1; }
    query "$(find_windows_window)" "$(picture windows "$dpi")"
    # The program ends (its wine-run.sh passes the TERM on), and the session script ends
    # the session's every Wine process.
    pkill -TERM -P "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=
done
echo "screenshot.sh: wrote docs/screenshot-{linux,windows}.png and their -150 twins (of $windows_program)"
