#!/bin/sh
# Runs a command in a private network namespace where only loopback is up, so that tests
# can serve on the real "ntp" port 123 and fail name lookups without any packet leaving
# the machine. Needs root; otherwise the command runs as it is and such tests skip.
#   in-netns.sh COMMAND [ARG...]
set -eu
if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null; then
    echo "in-netns.sh: not root, running without a private network namespace" >&2
    exec "$@"
fi
exec timeout --kill-after=5 1200 unshare --net --pid --fork --kill-child --mount-proc \
    sh -c 'ip link set lo up && NTPCLOCK_PRIVATE_NET=1 exec "$@"' in-netns "$@"
