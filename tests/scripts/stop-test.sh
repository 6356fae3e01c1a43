#!/bin/sh
# How the scripts stop. Each case starts a script as a terminal starts a command (a
# process group of its own, Ctrl-C and Ctrl-\ not ignored), waits until it is under way,
# gives it a signal: Ctrl-C to the whole group as the terminal does, QUIT, TERM or KILL to
# the script alone (as a user gives them), or ctest's KILL at a test's timeout, which
# reaches every process under the script at once. It then checks the exit status and what
# is left: every process the script started gone (found by a variable in their
# environment), no private network namespace, no temporary folder, binfmt_misc as it was.
# Cases that need root, Wine, a desktop or an emulated i386 skip elsewhere, and say so.
#   stop-test.sh [CASE...]      all cases by default
set -eu
only=" $* "
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# ctest's KILL at this test's own timeout runs no trap: the folder then goes with a process
# outside this test's processes, once the last end of a pipe that they hold has closed.
mkfifo "$work/lifeline"
exec 9<>"$work/lifeline"
(setsid sh -c 'cat; rm -rf "$0"' "$work" <"$work/lifeline" >/dev/null 2>&1 9>&- &)
failures=0

# The command that a case stops: a script with a child and an orphan, which say when
# they run and whether the script and the orphan had TERM (a KILL, the last resort for
# what outlives TERM, leaves no trace). Each says it runs only once its trap is set: a
# TERM that came before would end it without a word, and the case would fail on a busy
# machine for no fault of the script under test.
cat >"$work/tree.sh" <<'TREE'
#!/bin/sh
trap 'echo "tree: stopped by TERM"; exit 143' TERM
sleep 600 &
(sh -c 'trap "echo \"orphan: stopped by TERM\"; exit 143" TERM; echo "orphan: running"; sleep 600 & wait' &)
echo "tree: running"
wait
TREE
# Wine for wine-run.sh, which runs `wine` from PATH for a win32 prefix: it writes to both
# streams and then hangs, as a test that ctest times out does. A case waits for the second
# line, so that the signal never comes between the two.
mkdir "$work/bin" "$work/tmp" "$work/windows-build"
cat >"$work/bin/wine" <<'WINE'
#!/bin/sh
echo "program: on standard error" >&2
echo "program: on standard output"
exec sleep 600
WINE
# A script that wraps itself in group-run.sh as scripts/test.sh does, and runs its
# arguments.
cat >"$work/wrapped.sh" <<WRAPPED
#!/bin/sh
[ "\${NTPCLOCK_GROUP_RUN:-}" = "\$PPID" ] || exec "$scripts/group-run.sh" "\$0" "\$@"
"\$@"
WRAPPED
# The Qt scale tests' command on Wayland, with the tree for the test program: the processes
# of every script a Qt test starts.
cat >"$work/desktop.sh" <<DESKTOP
#!/bin/sh
exec "$scripts/x11-desktop.sh" -- "$scripts/weston-desktop.sh" 1 -- "$scripts/in-netns.sh" "$work/tree.sh"
DESKTOP
chmod +x "$work/tree.sh" "$work/bin/wine" "$work/wrapped.sh" "$work/desktop.sh"

fail() {
    echo "FAIL $case: $*" >&2
    failures=$((failures + 1))
}

# Tries a check every 0.1 s for at most SECONDS s.
within() {
    tenths=$(($1 * 10))
    shift
    until "$@"; do
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
        tenths=$((tenths - 1))
    done
}

logged() { grep -qs "$1" "$log"; }
ended() { [ ! -e "/proc/$job" ] || [ "$(sed 's/.*) \(.\).*/\1/' "/proc/$job/stat" 2>/dev/null)" = Z ]; }
# The processes that the case's command started, as "PID NAME".
started() {
    for environ in $(grep -lsxz "NTPCLOCK_STOP_TEST=$case" /proc/[0-9]*/environ); do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        echo "$pid $(cat "/proc/$pid/comm" 2>/dev/null)"
    done
}
none_left() { [ -z "$(started)" ]; }
no_folder() { [ -z "$(ls -A "$work/tmp")" ]; }
wine_running() { started | grep -q ' wineserver'; }

binfmt_state() {
    if [ -e /proc/sys/fs/binfmt_misc/register ]; then
        grep -r --exclude=register . /proc/sys/fs/binfmt_misc | sort
    else
        echo "binfmt_misc not mounted"
    fi
}

# can_run NEED[,NEED...]: says what is missing.
can_run() {
    for need in $(echo "$1" | tr , ' '); do
        case $need in
        any) ;;
        root) [ "$(id -u)" -eq 0 ] || { echo "root" && return 1; } ;;
        wine)
            [ -x /usr/lib/wine/wine64 ] || [ -x /usr/lib/wine/wine ] || { echo "Wine" && return 1; }
            command -v Xvfb >/dev/null || { echo "Xvfb" && return 1; }
            ;;
        desktop)
            for program in Xvfb xprop openbox weston; do
                command -v "$program" >/dev/null || { echo "$program" && return 1; }
            done
            ;;
        emulated-i386)
            [ "$(id -u)" -eq 0 ] || { echo "root" && return 1; }
            [ -x /usr/bin/qemu-i386 ] || { echo "qemu-i386" && return 1; }
            ! /usr/lib/wine/wine --version >/dev/null 2>&1 || { echo "a machine that runs no 32-bit code" && return 1; }
            ;;
        esac
    done
}

# As ctest ends a test at its timeout (CMake's kwsys process kill): the process is stopped,
# then each of its children the same way, then it gets KILL. Every process under the test
# dies at once and no trap runs; only a process that has left that tree (an orphan, now
# init's) is spared.
ctest_kill() {
    kill -STOP "$1" 2>/dev/null || return 0
    for child in $(pgrep -P "$1"); do
        ctest_kill "$child"
    done
    kill -KILL "$1"
}

# run_case NAME NEEDS UNDER-WAY SIGNAL CHECK STATUS COMMAND [ARG...]
#   NEEDS      any, or some of root, wine, desktop and emulated-i386 (root,desktop)
#   UNDER-WAY  the check that says the command is under way
#   SIGNAL     ctrl-c (INT to the group), quit, term or kill (QUIT, TERM or KILL to the
#              script), ctest-kill (as ctest at a test's timeout) or none (it ends itself)
#   CHECK      the check of what the signal left
#   STATUS     the exit status expected
run_case() {
    case=$1
    needs=$2
    under_way=$3
    signal=$4
    check=$5
    expected=$6
    shift 6
    [ "$only" = "  " ] || [ -z "${only##* $case *}" ] || return 0
    if ! missing=$(can_run "$needs"); then
        echo "skip $case: needs $missing"
        return
    fi
    log=$work/$case.log
    binfmt_before=$(binfmt_state)
    NTPCLOCK_STOP_TEST=$case setsid env --default-signal=INT,QUIT "$@" >"$log" 2>&1 </dev/null &
    job=$!
    if ! within 120 $under_way; then
        fail "not under way ($under_way) within 120 s"
    fi
    case $signal in
    ctrl-c) kill -INT -"$job" ;;
    quit) kill -QUIT "$job" ;;
    term) kill -TERM "$job" ;;
    kill) kill -KILL "$job" ;;
    ctest-kill) ctest_kill "$job" ;;
    none) ;;
    esac || fail "ended before the signal"
    if ! within 60 ended; then
        fail "still running 60 s after the signal ($signal)"
        kill -KILL -"$job" 2>/dev/null || true
    fi
    status=0
    wait "$job" || status=$?
    [ "$status" -eq "$expected" ] || fail "exit status $status after $signal, not $expected"
    $check
    # A private network namespace lives as long as a process in it: none left, none there.
    within 60 none_left || fail "left running 60 s after the signal: $(started | tr '\n' ' ')"
    within 10 no_folder || fail "left in TMPDIR: $(ls -A "$work/tmp" | tr '\n' ' ')"
    [ "$(binfmt_state)" = "$binfmt_before" ] || fail "binfmt_misc is not as it was: $(binfmt_state)"
    echo "---- $case: exit status $status; its output:"
    cat "$log"
}

# Whatever the signal, every process of the tree has TERM and its traps run.
check_tree() {
    within 30 logged 'tree: stopped by TERM' || fail "the command got no TERM"
    within 30 logged 'orphan: stopped by TERM' || fail "the orphan got no TERM"
}
# The program that ctest's KILL leaves hanging, as Wine leaves it until the suite's end.
check_wine_run_kill() {
    check_wine_run_term
    started | while read -r pid name; do [ "$name" != sleep ] || kill "$pid"; done
}
check_wine_run_term() {
    within 5 logged 'program: on standard output' || fail "the program's standard output is not shown"
    within 5 logged 'program: on standard error' || fail "the program's standard error is not shown"
}
# After a KILL the script has ended at once, and its clean-up runs on meanwhile.
check_wine_suite() {
    within 30 no_wine_folder || fail "left in the build: $(ls "$work/windows-build" | tr '\n' ' ')"
}
no_wine_folder() { [ -z "$(ls -d "$work"/windows-build/wine.* 2>/dev/null)" ]; }

# After ctest's KILL: nothing to see but what the case checks for every signal.
check_nothing() { :; }
check_limit() {
    logged 'in-netns.sh: .* time limit' || fail "the time limit struck without a word"
}

has_tree() { logged 'tree: running' && logged 'orphan: running'; }
has_program() { logged 'program: on standard output'; }

export TMPDIR="$work/tmp" WINEPREFIX="$work/prefix"
run_case group_ctrl_c any has_tree ctrl-c check_tree 130 "$scripts/group-run.sh" "$work/tree.sh"
run_case group_term any has_tree term check_tree 143 "$scripts/group-run.sh" "$work/tree.sh"
run_case group_quit any has_tree quit check_tree 131 "$scripts/group-run.sh" "$work/tree.sh"
run_case group_kill any has_tree kill check_tree 137 "$scripts/group-run.sh" "$work/tree.sh"
# The Qt scale tests' processes under a script wrapped as the test command is.
run_case test_kill desktop has_tree kill check_tree 137 "$work/wrapped.sh" "$work/desktop.sh"
run_case test_quit desktop has_tree quit check_tree 131 "$work/wrapped.sh" "$work/desktop.sh"
run_case netns_ctrl_c root has_tree ctrl-c check_tree 130 "$scripts/in-netns.sh" "$work/tree.sh"
run_case netns_term root has_tree term check_tree 143 "$scripts/in-netns.sh" "$work/tree.sh"
run_case netns_kill root has_tree kill check_tree 137 "$scripts/in-netns.sh" "$work/tree.sh"
run_case netns_limit root ended none check_limit 124 env NTPCLOCK_NETNS_LIMIT=2 "$scripts/in-netns.sh" "$work/tree.sh"
# The tests that ctest runs, as ctest ends them at their timeout: a test that serves port
# 123 and the Qt scale tests on X11 and on Wayland.
run_case netns_ctest_kill root has_tree ctest-kill check_nothing 137 "$scripts/in-netns.sh" "$work/tree.sh"
run_case x11_ctest_kill root,desktop has_tree ctest-kill check_nothing 137 \
    "$scripts/x11-desktop.sh" -- "$scripts/in-netns.sh" "$work/tree.sh"
run_case weston_ctest_kill root,desktop has_tree ctest-kill check_nothing 137 "$work/desktop.sh"
path=$PATH
export PATH="$work/bin:$PATH" WINEARCH=win32
run_case wine_run_kill any has_program kill check_wine_run_kill 137 "$scripts/wine-run.sh" test.exe
run_case wine_run_term any has_program term check_wine_run_term 143 "$scripts/wine-run.sh" test.exe
PATH=$path
unset WINEPREFIX
/usr/lib/wine/wine --version >/dev/null 2>&1 || WINEARCH=win64
run_case wine_suite_term wine wine_running term check_wine_suite 143 "$scripts/wine-suite.sh" "$work/windows-build"
run_case wine_suite_ctrl_c wine wine_running ctrl-c check_wine_suite 130 "$scripts/wine-suite.sh" "$work/windows-build"
run_case wine_suite_kill wine wine_running kill check_wine_suite 137 "$scripts/wine-suite.sh" "$work/windows-build"
run_case i386_ctrl_c emulated-i386 has_tree ctrl-c check_tree 130 "$scripts/i386-emulation.sh" "$scripts/in-netns.sh" "$work/tree.sh"
run_case i386_term emulated-i386 has_tree term check_tree 143 "$scripts/i386-emulation.sh" "$scripts/in-netns.sh" "$work/tree.sh"
run_case i386_kill emulated-i386 has_tree kill check_tree 137 "$scripts/i386-emulation.sh" "$scripts/in-netns.sh" "$work/tree.sh"

# The handlers i386-emulation.sh finds: its own, left by a run that was killed, is
# replaced and removed; another one stays as it was, and is used when it is a qemu that
# will do, or else put behind its own. Either way the 32-bit loader must start.
binfmt=/proc/sys/fs/binfmt_misc
i386_magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
i386_mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
cat >"$work/old-qemu" <<'QEMU'
#!/bin/sh
echo "qemu-i386 version 7.2.0 (stand-in)"
exit 1
QEMU
chmod +x "$work/old-qemu"
# handler_case NAME ENTRY INTERPRETER: a handler ENTRY for i386 programs is there when
# i386-emulation.sh starts.
handler_case() {
    [ "$only" = "  " ] || [ -z "${only##* $1 *}" ] || return 0
    if ! missing=$(can_run emulated-i386); then
        echo "skip $1: needs $missing"
        return
    fi
    mounted=
    if [ ! -e "$binfmt/register" ]; then
        mount -t binfmt_misc binfmt_misc "$binfmt"
        mounted=1
    fi
    printf ':%s:M::%s:%s:%s:\n' "$2" "$i386_magic" "$i386_mask" "$3" >"$binfmt/register"
    run_case "$1" any has_tree ctrl-c "check_$1" 130 "$scripts/i386-emulation.sh" "$scripts/in-netns.sh" "$work/tree.sh"
    [ ! -e "$binfmt/$2" ] || echo -1 >"$binfmt/$2"
    [ -z "$mounted" ] || umount "$binfmt"
}
check_i386_leftover() {
    check_tree
    logged 'replacing .*ntpclock-i386' || fail "the leftover handler was not recognised"
    [ ! -e "$binfmt/ntpclock-i386" ] || fail "the leftover handler is still there"
    binfmt_before=$(binfmt_state)
}
check_i386_with_good_qemu() {
    check_tree
    ! logged 'running 32-bit code' || fail "registered a handler of its own over a good one"
}
check_i386_behind_old_qemu() {
    check_tree
    logged 'in front of: stop-test-old-qemu' || fail "no handler of its own in front"
}
handler_case i386_leftover ntpclock-i386 /usr/bin/qemu-i386
handler_case i386_behind_old_qemu stop-test-old-qemu "$work/old-qemu"
handler_case i386_with_good_qemu stop-test-good-qemu /usr/bin/qemu-i386

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
