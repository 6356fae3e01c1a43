#!/bin/sh
# Runs a command in a private network namespace where only loopback is up, so that tests
# can serve on the real "ntp" port 123 and fail name lookups without any packet leaving
# the machine. Needs root; otherwise the command runs as it is and such tests skip.
#   in-netns.sh COMMAND [ARG...]
# Everything in the namespace ends with its first process, group-run.sh, which passes an
# interrupt or TERM on to the command and all it started. The way there: Ctrl-C or TERM to
# this script reaches that process through the group of this script's own; unshare holds
# back INT and TERM, but dies with timeout and timeout with this script (--pdeathsig), and
# gives the namespace's first process TERM as it dies (--kill-child), so that a KILL to
# this script (ctest's timeout) still ends the command through its own traps.
set -eu
[ "${NTPCLOCK_GROUP_RUN:-}" = "$PPID" ] || exec "$(dirname "$0")/group-run.sh" "$0" "$@"
here=$(cd "$(dirname "$0")" && pwd)
if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null; then
    echo "in-netns.sh: not root, running without a private network namespace" >&2
    exec "$@"
fi
exec setpriv --pdeathsig KILL timeout --foreground --kill-after=30 1200 setpriv --pdeathsig KILL \
    unshare --net --pid --fork --kill-child=TERM --mount-proc \
    sh -c 'ip link set lo up && NTPCLOCK_PRIVATE_NET=1 exec "$0" "$@"' "$here/group-run.sh" "$@"
