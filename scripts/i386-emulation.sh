#!/bin/sh
# Runs a command on a machine that can run 32-bit x86 Linux programs (the 32-bit Wine
# loader among them), making it one for the command's lifetime when it is not:
#   i386-emulation.sh COMMAND [ARG...]
# Where the kernel runs no IA-32 code (emulation switched off, as on some virtual
# machines), qemu-i386 (8.1 or later, from Debian 12's backports) is registered for i386
# ELF files through binfmt_misc, mounting binfmt_misc first when it is not mounted. What
# the script added is removed when the command ends, fails or the script is interrupted,
# so the machine is left as it was found. The registration is global to the machine: while it lasts, every i386
# program started anywhere runs emulated. Needs root unless i386 code runs already.
set -eu

binfmt=/proc/sys/fs/binfmt_misc
name=ntpclock-i386
# An i386 executable or shared object (ELF class 32, little-endian, machine 3).
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
emulator=/usr/bin/qemu-i386

runs_i386() {
    /usr/lib/wine/wine --version >/dev/null 2>&1
}

if runs_i386; then
    exec "$@"
fi
if [ ! -x "$emulator" ]; then
    echo "i386-emulation.sh: this machine runs no 32-bit code and $emulator is missing (scripts/setup.sh installs it)" >&2
    exit 1
fi
# Debian 12's own qemu 7.2 will not do: it ignores MAP_FIXED_NOREPLACE, so Wine's 32-bit
# loader reserves its address space 64 KiB at a time (minutes per process start), and a
# program dies under it when Wine catches an exception of its own (as every
# OutputDebugString raises one). qemu honours the flag from 8.1 on.
version=$("$emulator" --version | sed -n '1s/^qemu-i386 version \([0-9]*\)\.\([0-9]*\).*/\1 \2/p')
if [ -z "$version" ] || [ "$(echo "$version" | awk '{ print ($1 > 8 || ($1 == 8 && $2 >= 1)) }')" -ne 1 ]; then
    echo "i386-emulation.sh: $emulator is $("$emulator" --version | head -n 1); 8.1 or later is needed (scripts/setup.sh installs it)" >&2
    exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "i386-emulation.sh: this machine runs no 32-bit code; registering $emulator for it needs root" >&2
    exit 1
fi

mounted=
registered=
command=
# The machine is put back first: a command that takes its time to end starts no 32-bit
# program meanwhile, and other users of the machine see it as it was at once.
cleanup() {
    status=$?
    trap - EXIT INT TERM
    if [ -n "$registered" ] && ! echo -1 >"$binfmt/$name"; then
        echo "i386-emulation.sh: could not remove $binfmt/$name; remove it with: echo -1 >$binfmt/$name" >&2
        status=1
    fi
    if [ -n "$mounted" ] && ! umount "$binfmt"; then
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
trap 'exit 130' INT TERM

if [ ! -e "$binfmt/register" ]; then
    mount -t binfmt_misc binfmt_misc "$binfmt"
    mounted=1
fi
if [ -e "$binfmt/$name" ]; then
    echo "i386-emulation.sh: $binfmt/$name is there but runs no 32-bit code; a run that was killed left it: remove it with: echo -1 >$binfmt/$name" >&2
    exit 1
fi
# F: the kernel opens the emulator now, so that it is found inside other mount namespaces.
printf ':%s:M::%s:%s:%s:F\n' "$name" "$magic" "$mask" "$emulator" >"$binfmt/register"
registered=1
if ! runs_i386; then
    echo "i386-emulation.sh: the 32-bit Wine loader does not start even under $emulator" >&2
    exit 1
fi
echo "i386-emulation.sh: running 32-bit code under $emulator until the command ends" >&2

# In the background, so that a signal to this script ends it at once and the trap ends the
# command.
"$@" &
command=$!
wait "$command"
