#!/bin/sh
# The 32-bit program's run where the kernel runs no 32-bit code: its 32-bit processes run
# under qemu (i386-emulation.sh), in a 64-bit Wine prefix that wine-suite.sh prepared with
# the emulator in place, so that the prefix's 32-bit side is set up too.
#   wine-i386.sh TREE32 TREE64
# TREE32 is the i686 build, TREE64 the x86_64 one. Every emulated process takes minutes to
# start, so each 32-bit test program runs once as a whole (not once per test as ctest would
# run it), and the 64-bit driver works the real 32-bit exe through one run of it. Tests
# that serve port 123 never run beside each other, nor the driver beside the test of the
# user's regional settings, which changes them; the rest run two at a time.
# Under qemu 7.2 a 32-bit process dies when Wine catches an exception of its own: GoogleTest
# hands every skip and failure message to OutputDebugStringA, which Wine raises and catches,
# so a 32-bit test program prints its first skip or failure and then ends (exit code 3, or
# qemu's "uncaught target signal 11"). Inside the private network nothing skips; a failure
# still shows, as the last thing the program printed.
set -eu
tree32=$(cd "$1" && pwd)
tree64=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
logs=$(mktemp -d "$tree32/wine-i386.XXXXXX")
trap 'rm -rf "$logs"' EXIT
trap 'exit 130' INT TERM

# check NAME PROGRAM [ARG...]: runs one program under Wine, its output kept until it fails.
# An emulated program starts in one to three minutes and its tests take seconds; one that
# has not ended within ten minutes hangs.
check() {
    name=$1
    shift
    began=$(date +%s)
    if timeout 600 "$here/wine-run.sh" "$@" >"$logs/$name.log" 2>&1; then
        # GoogleTest's count of passed and skipped tests.
        echo "wine-i386.sh: $name passed in $(($(date +%s) - began)) s:" \
            "$(grep -E '^\[  (PASSED|SKIPPED) ' "$logs/$name.log" | tr -s ' \n' ' ')"
    else
        status=$?
        cat "$logs/$name.log"
        if [ "$status" -eq 124 ]; then
            echo "wine-i386.sh: $name FAILED: it did not end within 600 s"
        else
            echo "wine-i386.sh: $name FAILED (exit code $status) after $(($(date +%s) - began)) s"
        fi
        return 1
    fi
}

started=$(date +%s)
failed=0
# The driver, as Wine sees the 32-bit exe's path.
NTPCLOCK_PROGRAM="Z:$(printf '%s' "$tree32/ui/win32/ntpclock.exe" | tr / '\\')"
export NTPCLOCK_PROGRAM
check driver "$tree64/tests/win32/win32_driver_tests.exe" --gtest_filter='PrivateNetwork.OneRun*' &
beside=$!
check timetext_tests "$tree32/tests/timetext/timetext_tests.exe" || failed=1
wait "$beside" || failed=1
check ui_tests "$tree32/tests/ui/ui_tests.exe" &
beside=$!
check win32_tests "$tree32/tests/win32/win32_tests.exe" || failed=1
wait "$beside" || failed=1
check sntp_tests "$tree32/tests/sntp/sntp_tests.exe" || failed=1
echo "wine-i386.sh: the 32-bit checks took $(($(date +%s) - started)) s"
exit "$failed"
