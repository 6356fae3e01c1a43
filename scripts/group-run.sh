#!/bin/sh
# Runs a command with everything it starts in a process group of its own, so that one
# signal stops all of it: an interrupt (Ctrl-C), TERM or HUP given to this script is passed
# on as TERM to the whole group, and the script returns once the group is empty, with
# 128 + the signal's number (130 for Ctrl-C, 143 for TERM). A group that has not ended 30 s
# after the TERM gets KILL. Otherwise the command's own status is returned.
#   group-run.sh COMMAND [ARG...]
# Why the group: a signal given to one process of a pipeline of scripts reaches none of
# the programs under it (ninja's compilers, ctest's tests, chronyd, Xvfb), and a script
# waiting for a program in the foreground runs its trap only once that program has ended.
# The command runs in a session of its own, so it has no controlling terminal; the
# terminal's Ctrl-C reaches this script, which passes it on. A script wraps itself with
#   [ "${NTPCLOCK_GROUP_RUN:-}" = "$PPID" ] || exec "$(dirname "$0")/group-run.sh" "$0" "$@"
# and so runs directly when this script has started it.
set -eu

export NTPCLOCK_GROUP_RUN=$$

# The traps are set before the command starts: a signal that comes as it starts must still
# reach it (as the first process of a PID namespace, this script would not even die of it).
stop() {
    trap '' HUP INT TERM
    # The command is this script's one background job; none when the signal came first.
    group=${!:-}
    [ -n "$group" ] || exit "$2"
    # A command that has not made its group yet is alone, and dies of the TERM.
    kill -TERM -"$group" 2>/dev/null || kill -TERM "$group" 2>/dev/null || true
    tenths=0
    # A process counts until it is reaped: this script reaps the group's leader (jobs),
    # the machine's init those whose parent has ended.
    while kill -0 -"$group" 2>/dev/null; do
        if [ "$tenths" -eq 300 ]; then
            echo "group-run.sh: $1 still running 30 s after TERM; killing them" >&2
            kill -KILL -"$group" 2>/dev/null || true
        fi
        sleep 0.1
        jobs >/dev/null
        tenths=$((tenths + 1))
    done
    exit "$2"
}
trap 'stop "$*" 129' HUP
trap 'stop "$*" 130' INT
trap 'stop "$*" 143' TERM

# Not a group's leader (a background job of a shell without job control), setsid makes
# the command's own process the leader of the new group, with the pid known here.
setsid "$@" &
status=0
wait "$!" || status=$?
exit "$status"
