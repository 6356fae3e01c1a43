#!/bin/sh
# Runs a command with everything it starts in a process group of its own, so that one
# signal stops all of it: an interrupt (Ctrl-C), QUIT (Ctrl-\), TERM or HUP given to this
# script is passed on as TERM to the whole group, and the script returns once the group is
# empty, with 128 + the signal's number (130 for Ctrl-C, 131 for QUIT, 143 for TERM). A
# KILL to this script, which no trap can see, stops the group the same way; only the
# script has ended at once. A group that has not ended 30 s after the TERM gets KILL.
# Otherwise the command's own status is returned.
#   group-run.sh COMMAND [ARG...]
# Why the group: a signal given to one process of a pipeline of scripts reaches none of
# the programs under it (ninja's compilers, ctest's tests, chronyd, Xvfb), and a script
# waiting for a program in the foreground runs its trap only once that program has ended.
# The command runs in a session of its own, so it has no controlling terminal; the
# terminal's Ctrl-C reaches this script, which passes it on. A script wraps itself with
#   [ "${NTPCLOCK_GROUP_RUN:-}" = "$PPID" ] || exec "$(dirname "$0")/group-run.sh" "$0" "$@"
# and so runs directly when this script has started it.
#
# How a KILL is seen: the command is started, and its group stopped, by a second copy of
# this script, its child in a session of its own, which the kernel gives TERM when this
# one ends, however it ends (a parent-death signal, setpriv --pdeathsig). ctest's KILL at
# a test's timeout is another matter: it reaches every process under the test at once,
# both copies included, and no trap runs. Only what has left that tree of processes (an
# orphan, now init's) outlives it: the tests' programs run in a PID namespace, which ends
# with its first process (in-netns.sh), and a script's folder goes with a process that
# outlives the script (x11-desktop.sh).
set -eu

# stop STATUS COMMAND: passes TERM to the group of the last job, KILL 30 s later, and
# exits with STATUS once the group is empty.
stop() {
    trap '' HUP INT QUIT TERM
    # None when the signal came first.
    group=${!:-}
    [ -n "$group" ] || exit "$1"
    # A command that has not made its group yet is alone, and dies of the TERM.
    kill -TERM -"$group" 2>/dev/null || kill -TERM "$group" 2>/dev/null || true
    tenths=0
    # A process counts until it is reaped: this script reaps the group's leader (jobs),
    # the machine's init (or a PID namespace's first process) those whose parent has ended.
    while kill -0 -"$group" 2>/dev/null; do
        if [ "$tenths" -eq 300 ]; then
            echo "group-run.sh: $2 still running 30 s after TERM; killing them" >&2
            kill -KILL -"$group" 2>/dev/null || true
        fi
        sleep 0.1
        jobs >/dev/null
        tenths=$((tenths + 1))
    done
    exit "$1"
}

status=0
if [ -n "${NTPCLOCK_GROUP_RUN_PARENT:-}" ]; then
    # The second copy. Its trap is set before the command starts: a TERM that comes as it
    # starts must still reach it.
    trap 'stop 143 "$*"' TERM
    # The first copy ended before the kernel was told to signal its end: stop here.
    [ "$PPID" = "$NTPCLOCK_GROUP_RUN_PARENT" ] || exit 143
    unset NTPCLOCK_GROUP_RUN_PARENT
    export NTPCLOCK_GROUP_RUN=$$
    # Not a group's leader (a background job of a shell without job control), setsid
    # makes the command's own process the leader of the new group, with the pid known here.
    setsid "$@" &
    wait "$!" || status=$?
    exit "$status"
fi

# The first copy passes a signal on to the second, and returns once that has stopped the
# group. Its traps, too, are set before the command starts (as the first process of a PID
# namespace, this script would not even die of a signal that came first; there it also
# reaps, as it waits, the processes whose parent has ended).
forward() {
    trap '' HUP INT QUIT TERM
    # The second copy is this script's one background job; none when the signal came first.
    if [ -n "${!:-}" ]; then
        kill -TERM "$!" 2>/dev/null || true
        wait "$!" || true
    fi
    exit "$1"
}
trap 'forward 129' HUP
trap 'forward 130' INT
trap 'forward 131' QUIT
trap 'forward 143' TERM
NTPCLOCK_GROUP_RUN_PARENT=$$ setsid setpriv --pdeathsig TERM sh "$0" "$@" &
wait "$!" || status=$?
exit "$status"
