#!/bin/sh
# The window as a screen reader meets it: PROGRAM on the desktop's display, in a session
# with the accessibility bus turned on as a screen reader turns it on, read and worked
# from outside by ATSPI_PRESS (the roles and names of the window and its controls, then a
# press against a loopback server and the event that tells of the new status). Runs inside
# dbus-run-session, in a private network namespace (in-netns.sh), on a desktop. With
# nts://nts.test as HOST, in the NTS test network (nts-net.sh) against chronyd with NTS,
# the label must tell the time with the marker that it was authenticated.
#   screen-reader-test.sh PROGRAM ATSPI_PRESS [HOST]
# Exit status 77 (skipped) outside a private network: the server needs port 123.
set -eu
program=$1
press=$2
host=${3:-127.0.0.1}
if [ -z "${NTPCLOCK_PRIVATE_NET:-}" ]; then
    echo "screen-reader-test.sh: skipped: the loopback server needs port 123 in a private network (root)"
    exit 77
fi
case $host in
nts://*)
    if [ -z "${NTPCLOCK_CHRONYD:-}" ]; then
        echo "screen-reader-test.sh: skipped: NTPCLOCK_CHRONYD names no chronyd to serve NTS (test.sh sets it)"
        exit 77
    fi
    ;;
esac
log=$XDG_RUNTIME_DIR
/usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >"$log/accessibility.log" 2>&1 &
launcher=$!
# The screen reader listens before the window starts, as on a desktop (see AtSpiPress.cpp);
# it ends by itself when no bus or window comes.
"$press" "$DBUS_SESSION_BUS_ADDRESS" "$host" "$log/listening" >"$log/shown" &
pressing=$!
until [ -e "$log/listening" ] || ! kill -0 "$pressing" 2>/dev/null; do
    sleep 0.1
done
# The settings that the expected text is written in.
LC_ALL=zh_TW.UTF-8 QT_QPA_PLATFORM=xcb "$program" >"$log/program.log" 2>&1 &
ntpclock=$!
status=0
wait "$pressing" || status=$?
shown=$(cat "$log/shown")
kill "$ntpclock" "$launcher" 2>/dev/null || true
wait 2>/dev/null || true
if [ "$status" -ne 0 ]; then
    for file in accessibility.log program.log; do
        [ ! -s "$log/$file" ] || { echo "--- $file:" && cat "$log/$file"; } >&2
    done
    exit "$status"
fi
# chronyd serves the machine's clock, so over NTS only the form of the time is known.
read_right=
case $host in
nts://*)
    expected="YYYY/MM/DD 上午|下午 h:mm:ss（NTS 已驗證）"
    case $shown in
    [0-9][0-9][0-9][0-9]/[0-9][0-9]/[0-9][0-9]\ 上午\ *:[0-9][0-9]:[0-9][0-9]（NTS\ 已驗證） | \
        [0-9][0-9][0-9][0-9]/[0-9][0-9]/[0-9][0-9]\ 下午\ *:[0-9][0-9]:[0-9][0-9]（NTS\ 已驗證）)
        read_right=1
        ;;
    esac
    ;;
*)
    expected="2026/12/15 下午 12:00:00"
    [ "$shown" != "$expected" ] || read_right=1
    ;;
esac
if [ -z "$read_right" ]; then
    echo "screen-reader-test.sh: the status label reads \"$shown\", not \"$expected\"" >&2
    exit 1
fi
echo "screen-reader-test.sh: the window spoke its controls and told of \"$shown\""
