#!/bin/sh
# Installs the built Debian package with apt into a fresh minimal Debian root of the
# release the package was built on, this machine's (debootstrap --variant=minbase), as
# someone on a minimal system or in a container would, without the packages it only
# recommends; checks that a font there has the window's Chinese
# characters; starts the program there as a user under Xvfb in a private network
# namespace, presses "Get time" through the accessibility bus against a loopback server
# on the "ntp" port and reads the status label (atspi-press checks on its way what a
# screen reader is told); then purges the package and checks that
# nothing is left of it.
#   apt-install-test.sh BUILD_DIR ATSPI_PRESS CACHE_DIR
# CACHE_DIR keeps the minimal root and, as a layer over it, what apt pulled in for the
# package's dependencies (rebuilt when they change), so that only a first run downloads.
# The downloads come from the Debian mirror in this machine's apt sources. Needs root;
# otherwise it skips (exit status 77).
set -eu

if [ "$(id -u)" -ne 0 ]; then
    echo "apt-install-test.sh: skipped: debootstrap, chroot and network namespaces need root"
    exit 77
fi
# Every mount below belongs to this run alone and goes with it, however it ends.
if [ -z "${NTPCLOCK_APT_TEST_MOUNTS:-}" ]; then
    NTPCLOCK_APT_TEST_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi
build=$(cd "$1" && pwd)
press=$2
cache=$3
for tool in debootstrap Xvfb dbus-daemon /usr/libexec/at-spi-bus-launcher; do
    command -v $tool >/dev/null || { echo "no $tool: run scripts/setup.sh --tests" >&2; exit 1; }
done

export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
work=$(mktemp -d)
root=$work/root
# The mounts go first, so that removing the folder cannot reach what they show (/dev, the
# cache).
trap 'umount -R "$root" "$work/changes" 2>/dev/null || true; rm -rf --one-file-system "$work"' EXIT
started=$(date +%s)
say() {
    echo "apt-install-test.sh: $(($(date +%s) - started)) s: $*"
}
# in_root COMMAND...: runs a command in the root as root, as a minimal system's root user.
in_root() {
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}
# mount_root LOWER UPPER WORK: the root as an overlay, with what a running system has
# mounted; apt's downloads go into the cache.
mount_root() {
    mkdir -p "$root" "$cache/archives/partial"
    mount -t overlay overlay -o "lowerdir=$1,upperdir=$2,workdir=$3" "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    mount -t tmpfs -o mode=755 tmpfs "$root/run"
    mount --bind "$cache/archives" "$root/var/cache/apt/archives"
    cp "$package" "$root/tmp/"
}

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
package=$(echo "$work"/package/ntpclock_*.deb)
deb=/tmp/${package##*/}

# The minimal root of this machine's release, from the mirror its apt uses.
found=$("$(dirname "$0")/../../scripts/debian-mirror.sh")
release=${found%% *}
mirror=${found#* }
base=$cache/$release-minbase
if [ ! -d "$base" ]; then
    say "debootstrap --variant=minbase $release from $mirror (once)"
    rm -rf --one-file-system "$base.new"
    mkdir -p "$cache"
    if ! debootstrap --variant=minbase "$release" "$base.new" "$mirror" >"$work/debootstrap.log" 2>&1; then
        tail -n 20 "$work/debootstrap.log" >&2
        echo "debootstrap failed" >&2
        exit 1
    fi
    mv "$base.new" "$base"
fi

# What apt pulls in for the package, installed once per set of dependencies: the package
# is installed and purged again, leaving its dependencies as apt chose them. Daemons
# that a dependency brings do not start, as in any chroot; the user is a desktop's first.
recommends=--no-install-recommends
key=$({ echo "$recommends"; dpkg-deb --field "$package" Pre-Depends Depends; } | sha256sum | cut -c1-16)
layer=$cache/$release-dependencies-$key
if [ ! -d "$layer" ]; then
    say "installing the package's dependencies with apt (once per set of dependencies)"
    rm -rf --one-file-system "$cache/$release"-dependencies-*
    mkdir -p "$layer.new/upper" "$layer.new/work"
    mount_root "$base" "$layer.new/upper" "$layer.new/work"
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod 755 "$root/usr/sbin/policy-rc.d"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    if ! { in_root apt-get update -q && in_root apt-get install -y -q "$recommends" "$deb" &&
        in_root dpkg --purge ntpclock && in_root useradd --create-home --shell /bin/bash user; } \
        >"$work/dependencies.log" 2>&1; then
        tail -n 30 "$work/dependencies.log" >&2
        echo "installing the package's dependencies failed" >&2
        exit 1
    fi
    umount -R "$root"
    rm -rf "$layer.new/work"
    mv "$layer.new" "$layer"
fi

# This run's root: the cached layers under a change layer in memory.
mkdir -p "$work/changes"
mount -t tmpfs tmpfs "$work/changes"
mkdir "$work/changes/upper" "$work/changes/work"
mount_root "$layer/upper:$base" "$work/changes/upper" "$work/changes/work"

# Every file but apt's and dpkg's own records, logs and caches.
files() {
    (cd "$root" && find . -xdev \( -path ./var/lib/dpkg -o -path ./var/lib/apt -o -path ./var/cache \
        -o -path ./var/log \) -prune -o -print | sort)
}
files >"$work/before"

say "apt-get install $recommends ./${package##*/}"
if ! in_root apt-get install -y "$recommends" "$deb" >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "apt-get install failed" >&2
    exit 1
fi
sed -n '/^The following NEW packages will be installed:/,/^[0-9]* upgraded/p' "$work/install.log"
# 時間, 未連接, 連不上主機, 中原標準時間.
chinese="4e0a 4e0d 4e2d 4e3b 539f 63a5 6642 672a 6a19 6a5f 6e96 9023 9593"
if [ -z "$(in_root fc-list ":charset=$chinese" family)" ]; then
    echo "no font in the root has the window's Chinese characters; its fonts:" >&2
    in_root fc-list >&2
    exit 1
fi

home=$root/home/user
(cd "$home" && find . | sort) >"$work/home-before"
say "starting ntpclock as a user under Xvfb and pressing \"Get time\""
# The session mounts a folder of its own over the display's socket folder, which must
# exist; its services, run as the user, read their settings from the work folder.
mkdir -p /tmp/.X11-unix
chmod 711 "$work"
if ! unshare --mount --net --pid --fork --kill-child --mount-proc "$(dirname "$0")/root-session.sh" "$root" \
    "$(in_root id -u user):$(in_root id -g user)" "$work" "$press"; then
    # What the session's display, buses and program said, for a failure seen only now and then.
    for log in xvfb.log session-bus.log accessibility.log program.out; do
        [ ! -s "$work/$log" ] || { echo "--- $log:" && cat "$work/$log"; } >&2
    done
    echo "the window could not be worked: why above, then what the session's programs wrote" >&2
    exit 1
fi
status=$(cat "$work/status")
say "the status label reads \"$status\""
if [ -s "$work/program.out" ]; then
    cat "$work/program.out" >&2
    echo "the program wrote the lines above" >&2
    exit 1
fi
(cd "$home" && find . | sort) >"$work/home-after"
if ! diff "$work/home-before" "$work/home-after" >&2; then
    echo "the program wrote into the home folder (the lines above)" >&2
    exit 1
fi
# Noon at UTC+8 in the C locale's format, which a minimal system without locales has.
expected="15 Dec 2026 12:00:00"
if [ "$status" != "$expected" ]; then
    echo "the label reads \"$status\", not \"$expected\"; the ntp service on UDP here is:" \
        "\"$(in_root getent services ntp/udp || true)\"" >&2
    exit 1
fi

say "apt-get purge ntpclock"
in_root apt-get purge -y ntpclock >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; exit 1; }
files >"$work/after"
if ! diff "$work/before" "$work/after" >&2; then
    echo "installing and purging the package changed the files above" >&2
    exit 1
fi
say "installed, pressed, purged; nothing left"
