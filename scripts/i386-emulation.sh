#!/bin/sh
# Runs a command on a machine that can run 32-bit x86 Linux programs (the 32-bit Wine
# loader among them), making it one for the command's lifetime when it is not:
#   i386-emulation.sh COMMAND [ARG...]
# Where the kernel runs no IA-32 code (emulation switched off, as on some virtual
# machines), qemu-i386 (8.1 or later: Debian 13's own, Debian 12's from its backports) is
# registered for i386 ELF files through binfmt_misc, mounting binfmt_misc first when it is
# not mounted. What the script added is removed when the command ends, fails or the script
# is interrupted or given KILL, so the machine is left as it was found. The registration is
# global to the machine: while it lasts, every i386 program started anywhere runs emulated.
# Needs root unless i386 code runs already. Two runs on one machine take turns (a lock in
# /run).
#
# A handler for i386 programs that is there already is used when it is a qemu that will
# do; otherwise this script's own goes in front of it (the newest handler is asked first)
# and the other is left as it was. This script's own handler, found while no other run
# holds the lock, is what a run killed with all it started left behind: it is replaced,
# and removed at the end.
set -eu
# Interrupted, given TERM or KILL, the script ends with all it started (group-run.sh), and
# its traps put the machine back.
[ "${NTPCLOCK_GROUP_RUN:-}" = "$PPID" ] || exec "$(dirname "$0")/group-run.sh" "$0" "$@"

binfmt=/proc/sys/fs/binfmt_misc
name=ntpclock-i386
# An i386 executable or shared object (ELF class 32, little-endian, machine 3).
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
emulator=$(command -v qemu-i386 || echo /usr/bin/qemu-i386)
lock=/run/ntpclock-i386-emulation.lock

runs_i386() {
    /usr/lib/wine/wine --version >/dev/null 2>&1
}

# Whether EMULATOR is a qemu-i386 that runs Wine's 32-bit side. Debian 12's own qemu 7.2
# will not do: it ignores MAP_FIXED_NOREPLACE, so Wine's 32-bit loader reserves its
# address space 64 KiB at a time (minutes per process start), and a program dies under it
# when Wine catches an exception of its own (as every OutputDebugString raises one). qemu
# honours the flag from 8.1 on.
good_qemu() {
    "$1" --version 2>/dev/null | awk 'NR == 1 && $1 ~ /^qemu-i386/ && $2 == "version" {
        split($3, v, "."); good = v[1] > 8 || (v[1] == 8 && v[2] >= 1) } END { exit !good }'
}

# The enabled handlers that claim i386 programs, one "NAME INTERPRETER" a line: their
# magic is ELF, 32-bit, little-endian, with machine 3 at bytes 18 and 19.
i386_handlers() {
    [ -e "$binfmt/register" ] || return 0
    for entry in "$binfmt"/*; do
        case ${entry##*/} in register | status) continue ;; esac
        awk -v name="${entry##*/}" '
            $1 == "enabled" { enabled = 1 }
            $1 == "interpreter" { interpreter = $2 }
            $1 == "magic" { i386 = $2 ~ /^7f454c460101/ && substr($2, 37, 4) == "0300" }
            END { if (enabled && i386) print name, interpreter }' "$entry"
    done
}

usable_handler() {
    i386_handlers | while read -r handler interpreter; do
        # Debian's handlers name qemu through a link that makes it read its arguments
        # another way; the program behind the link says what it is.
        if [ "$handler" != "$name" ] && good_qemu "$(readlink -f "$interpreter")"; then
            echo "$handler ($interpreter)"
            break
        fi
    done
}

if [ -n "$(usable_handler)" ] || { [ -z "$(i386_handlers)" ] && runs_i386; }; then
    exec "$@"
fi
if ! good_qemu "$emulator"; then
    echo "i386-emulation.sh: this machine runs no 32-bit code and $emulator is" \
        "$("$emulator" --version 2>/dev/null | head -n 1 | grep . || echo missing);" \
        "qemu-i386 8.1 or later is needed (scripts/setup.sh installs it)" >&2
    exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "i386-emulation.sh: this machine runs no 32-bit code; registering $emulator for it needs root" >&2
    exit 1
fi

exec 9>"$lock"
if ! flock -n 9; then
    echo "i386-emulation.sh: waiting for another run to end (it holds $lock)" >&2
    flock 9
fi

mounted=
registered=
command=
# The machine is put back first: a command that takes its time to end starts no 32-bit
# program meanwhile, and other users of the machine see it as it was at once.
cleanup() {
    status=$?
    trap - EXIT INT TERM
    if [ -n "$registered" ] && [ -e "$binfmt/$name" ] && ! echo -1 >"$binfmt/$name"; then
        echo "i386-emulation.sh: could not remove $binfmt/$name; remove it with: echo -1 >$binfmt/$name" >&2
        status=1
    fi
    if [ -n "$mounted" ] && [ -e "$binfmt/register" ] && ! umount "$binfmt"; then
        echo "i386-emulation.sh: could not unmount $binfmt" >&2
        status=1
    fi
    if [ -n "$command" ] && kill -0 "$command" 2>/dev/null; then
        kill -TERM "$command" 2>/dev/null || true
        wait "$command" 2>/dev/null || true
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [ ! -e "$binfmt/register" ]; then
    mounted=1
    mount -t binfmt_misc binfmt_misc "$binfmt"
fi
# Set before the entry is written, so that an interrupt between the two leaves nothing.
registered=1
if [ -e "$binfmt/$name" ]; then
    echo "i386-emulation.sh: replacing $binfmt/$name, which a killed run left behind" >&2
    echo -1 >"$binfmt/$name"
fi
others=$(i386_handlers)
# F: the kernel opens the emulator now, so that it is found inside other mount namespaces.
printf ':%s:M::%s:%s:%s:F\n' "$name" "$magic" "$mask" "$emulator" >"$binfmt/register"
if ! runs_i386 9>&-; then
    echo "i386-emulation.sh: the 32-bit Wine loader does not start even under $emulator" >&2
    exit 1
fi
echo "i386-emulation.sh: running 32-bit code under $emulator until the command ends${others:+, in front of: $others}" >&2

# In the background, and with a group of its own, so that a signal to this script ends it
# at once and the trap ends the command with all it started.
"$(dirname "$0")/group-run.sh" "$@" 9>&- &
command=$!
wait "$command"
