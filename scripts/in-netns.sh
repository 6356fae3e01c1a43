#!/bin/sh
# Runs a command in a private network namespace where only loopback is up, so that tests
# can serve on the real "ntp" port 123 and fail name lookups without any packet leaving
# the machine. Needs root; otherwise the command runs as it is and such tests skip.
#   in-netns.sh COMMAND [ARG...]
# The namespace is a PID namespace too. Everything in it ends with its first process,
# group-run.sh, which passes an interrupt or TERM on to the command and all it started.
# The way there: Ctrl-C, TERM or a KILL to this script reaches that process through the
# group of this script's own (group-run.sh); unshare holds back INT and TERM, but that
# process is in the group too. ctest's KILL at a test's timeout reaches it directly, as it
# reaches every process under the test. A command still running after 20 minutes gets TERM
# with all it started (timeout), and the script says so (NTPCLOCK_NETNS_LIMIT sets another
# limit, in seconds, for the stop test).
set -eu
[ "${NTPCLOCK_GROUP_RUN:-}" = "$PPID" ] || exec "$(dirname "$0")/group-run.sh" "$0" "$@"
here=$(cd "$(dirname "$0")" && pwd)
if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null; then
    echo "in-netns.sh: not root, running without a private network namespace" >&2
    exec "$@"
fi
limit=${NTPCLOCK_NETNS_LIMIT:-1200}
# Interrupted, the script waits for unshare, which ends with the namespace.
trap 'exit 130' INT
trap 'exit 143' TERM
status=0
unshare --net --pid --fork --mount-proc sh -c 'ip link set lo up && NTPCLOCK_PRIVATE_NET=1 exec "$@"' sh \
    "$here/group-run.sh" timeout --kill-after=30 "$limit" "$@" || status=$?
# timeout's status when the limit struck.
if [ "$status" -eq 124 ]; then
    echo "in-netns.sh: $1 still ran after $limit s, the time limit: stopped it" >&2
fi
exit "$status"
