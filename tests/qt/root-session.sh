#!/bin/sh
# The desktop session of apt-install-test.sh, run in namespaces of its own (unshare
# --mount --net --pid --fork): a display, the user's session bus and accessibility bus
# launcher, ntpclock started in ROOT as that user, and ATSPI_PRESS, which presses
# "Get time" through the accessibility bus and writes the status label into WORK/status.
# The session's services are this machine's, run as the user: the minimal root has
# none, and the test adds nothing to it. They find the root's sockets at the same paths,
# since the root's /run is this namespace's /run.
#   root-session.sh ROOT UID:GID WORK ATSPI_PRESS
set -eu
root=$1
uid=${2%:*}
gid=${2#*:}
work=$3
press=$4

ip link set lo up
mount -t proc proc "$root/proc"
mount --bind "$root/run" /run
runtime=/run/user/$uid
install -d -m 700 -o "$uid" -g "$gid" "$runtime"

# wait_for WHAT LOG TEST...: waits (at most 60 s) until TEST holds.
wait_for() {
    what=$1
    log=$2
    shift 2
    tenths=0
    until "$@"; do
        if [ "$tenths" -ge 600 ]; then
            cat "$log" >&2
            echo "root-session.sh: no $what within 60 s" >&2
            exit 1
        fi
        sleep 0.1
        tenths=$((tenths + 1))
    done
}

# The display, its sockets where the user in the root finds them.
mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
mkdir -m 1777 "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
wait_for "display number from Xvfb" "$work/xvfb.log" test -s "$work/display"
display=:$(cat "$work/display")

# The machine's own programs run as the user through a view of its root directory that
# any user may enter: a root directory made by mktemp -d, as a CI's chroot may be, has
# mode 700, and there the user could not even load the C library. Each entry of / is
# bound into the view as it is, the mounts above included.
view=$work/view
mkdir "$view"
mount -t tmpfs -o mode=755 tmpfs "$view"
for entry in /*; do
    if [ -L "$entry" ]; then
        ln -s "$(readlink "$entry")" "$view/${entry#/}"
    elif [ -d "$entry" ]; then
        mkdir "$view/${entry#/}"
        mount --rbind "$entry" "$view/${entry#/}"
    fi
done
# The user is the root's, which this machine need not know; the session bus refuses to
# run for a user without a name.
mount --bind "$root/etc/passwd" "$view/etc/passwd"
mount --bind "$root/etc/group" "$view/etc/group"
as_user() {
    chroot "$view" setpriv --reuid="$uid" --regid="$gid" --clear-groups env -i HOME=/nonexistent \
        PATH=/usr/bin:/bin "$@"
}

session="DISPLAY=$display XDG_RUNTIME_DIR=$runtime DBUS_SESSION_BUS_ADDRESS=unix:path=$runtime/bus"
cat >"$work/session-bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:path=$runtime/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
CONF
# shellcheck disable=SC2086 # $session: one word per variable
as_user $session dbus-daemon --config-file="$work/session-bus.conf" --nofork --nopidfile >"$work/session-bus.log" 2>&1 &
wait_for "session bus" "$work/session-bus.log" test -S "$runtime/bus"
# shellcheck disable=SC2086
as_user $session /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >"$work/accessibility.log" 2>&1 &

# The screen reader listens before the window starts, as on a desktop (see AtSpiPress.cpp);
# it ends by itself when no bus or window comes.
"$press" "unix:path=$runtime/bus" 127.0.0.1 "$work/listening" >"$work/status" &
pressing=$!
until [ -e "$work/listening" ] || ! kill -0 "$pressing" 2>/dev/null; do
    sleep 0.1
done
# shellcheck disable=SC2086
chroot --userspec="$uid:$gid" "$root" /usr/bin/env -i -C /home/user HOME=/home/user USER=user LOGNAME=user \
    SHELL=/bin/bash PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 $session ntpclock >"$work/program.out" 2>&1 &
wait "$pressing"
