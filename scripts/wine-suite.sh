#!/bin/sh
# Runs the tests of a cross-built Windows tree under Wine, in a fresh Wine prefix of its
# own in a temporary folder inside the tree, with a virtual X display for the window.
#   wine-suite.sh BUILD_DIR
# test-windows.sh runs it inside a private network namespace, where the program's "ntp"
# port 123 can be served; wineserver is started here so that it lives there too.
# WINEARCH (win32 or win64) says which kind of prefix to make; a win64 prefix made while
# 32-bit code can run (natively or emulated) runs 32-bit programs too.
set -eu
# Everything started here ends on an interrupt or TERM to this script (group-run.sh).
[ "${NTPCLOCK_GROUP_RUN:-}" = "$PPID" ] || exec "$(dirname "$0")/group-run.sh" "$0" "$@"
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

tmp=$(mktemp -d "$build/wine.XXXXXX")
x_server=
cleanup() {
    # Every Wine process ends before its prefix goes: the suite's, and those of the copies
    # that the screen scale tests run on (wine-session.sh), one left by a test that ctest
    # killed included.
    "$here/wine-end.sh" "$tmp"/prefix*
    [ -z "$x_server" ] || kill "$x_server" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
# Interrupted, the script ends (cleaning up on its way out) instead of going on.
trap 'exit 130' INT
trap 'exit 143' TERM

# Wine runs without TMPDIR (see wine-run.sh): Debian 13's aborts wherever it is set.
unset TMPDIR
# One language for the whole prefix: Wine rewrites the user's regional settings when a
# run starts under another one.
unset LC_ALL LC_CTYPE LC_MESSAGES LC_TIME LANGUAGE
export LANG=C.UTF-8
export WINEPREFIX="$tmp/prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine's desktop integration writes into these; keep it in the temporary folder.
export XDG_CONFIG_HOME="$tmp/xdg/config" XDG_DATA_HOME="$tmp/xdg/data" XDG_CACHE_HOME="$tmp/xdg/cache"
export XDG_RUNTIME_DIR="$tmp/xdg/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

. "$here/x-server.sh"
start_x_server "$tmp/xvfb.log" Xvfb -screen 0 1024x768x24 -nolisten tcp

# Starts Wine's server, persistent until it is told to end. It writes into a file beside
# the tree's temporary folder, which stays: its descriptors are no one's pipe, and what it
# said is there to read after the run.
log=$build/wineserver.log
start_server() {
    if ! wineserver -p </dev/null >>"$log" 2>&1; then
        echo "wine-suite.sh: Wine's server did not start; its output ($log):" >&2
        cat "$log" >&2
        exit 1
    fi
}

started=$(date +%s)
mkdir -p "$WINEPREFIX"
: >"$log"
start_server
"$here/wine-prefix.sh"
# The session ends and starts again: its end writes the registry into the prefix's files,
# which the screen scale tests copy.
wineserver -k
wineserver -w
start_server
echo "wine-suite.sh: Wine prefix ready in $(($(date +%s) - started)) s"
# Tests that serve port 123 cannot run beside each other, nor those that each make the
# IPv6 test network in this namespace.
ctest --test-dir "$build" --output-on-failure -j2 --timeout 120 --exclude-regex '\.PrivateNetwork\.|\.IPv6Network$'
ctest --test-dir "$build" --output-on-failure --timeout 120 --tests-regex '\.PrivateNetwork\.|\.IPv6Network$'
echo "wine-suite.sh: Wine run took $(($(date +%s) - started)) s"
