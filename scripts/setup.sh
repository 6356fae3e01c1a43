#!/bin/sh
# Installs the Debian packages that building and running the program need; with --tests,
# also what the tests, the fuzzers, the Windows build under Wine and the benchmarks need.
# Written for a minimal Debian 12 or 13 (debootstrap --variant=minbase): nothing is
# assumed to be there already. Safe to run again: apt skips what is already there. Starts no system
# daemon: the tests run their own chronyd from an unpacked copy of the package (see
# fetch-chrony.sh).
# No package that is there already is removed: where apt would remove one, setup.sh says
# which and why, and stops.
#   setup.sh [--tests [--upgrade-qemu]]
#   --upgrade-qemu  where older qemu packages stand in the way of the emulator the tests
#                   need, upgrade them to their backports versions instead of stopping
set -eu

tests=
upgrade_qemu=
qemu=
for argument in "$@"; do
    case $argument in
    --tests) tests=1 ;;
    --upgrade-qemu) upgrade_qemu=1 ;;
    *)
        echo "usage: setup.sh [--tests [--upgrade-qemu]]" >&2
        exit 2
        ;;
    esac
done

if [ "$(id -u)" -ne 0 ]; then
    echo "setup.sh: run as root (it installs Debian packages)" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive

# The program: the compiler and build tools, Qt 6 with its Wayland platform plugin (for a
# Wayland session without X), the icon's renderer and the fonts that hold the window's
# Chinese and Latin texts.
packages="build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-wayland libgl-dev librsvg2-bin
    fonts-dejavu-core fonts-noto-cjk"
# NTS (nts:// servers): GnuTLS for TLS 1.3, the key exporter and AES-SIV, and the trusted
# certificates that the key exchange's server is checked against.
packages="$packages libgnutls28-dev ca-certificates"

if [ -n "$tests" ]; then
    # The tests: GoogleTest; a virtual display and window tools; the network namespaces;
    # the .deb's install test (CPack's DEB generator runs `file`); clang for the fuzzers.
    packages="$packages
        libgtest-dev clang libclang-rt-dev clang-format
        xvfb xauth imagemagick xdotool desktop-file-utils file dpkg-dev
        netbase iproute2 util-linux procps ca-certificates"
    # chronyd, unpacked by fetch-chrony.sh, needs its libraries installed.
    packages="$packages libcap2 libedit2 libgnutls30 libnettle8 libseccomp2"
    # The NTS tests: openssl makes their private CA and its server certificates per run
    # (nts-net.sh).
    packages="$packages openssl"
    # The Windows program: the MinGW cross compilers of the win32 thread model (the 64-bit
    # one for machines whose kernel runs no 32-bit code), the icon tools and Wine, 32- and
    # 64-bit.
    packages="$packages
        g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 binutils-mingw-w64-i686 icoutils
        wine wine32:i386 wine64 fonts-wine"
    # The release checks and pictures: the metainfo's and the .deb's validators, a window
    # manager and a Chinese locale for the screenshots; a minimal Debian root to install
    # the .deb into, and a session bus with its accessibility bus to work the window there.
    packages="$packages appstream lintian openbox x11-utils locales debootstrap dbus-daemon at-spi2-core"
    # The window on a Wayland desktop: a compositor.
    packages="$packages weston"
    # The benchmarks: the start-up probe's X client libraries and the whole-process timings.
    packages="$packages libxcb1-dev libxcb-damage0-dev python3-ntplib hyperfine"
    # The Windows window on two monitors side by side: a nested X display of two screens,
    # whose Xinerama 32-bit Wine reads through the i386 library.
    packages="$packages xserver-xephyr libxinerama1:i386"
    # Wine runs the 32-bit Windows build, so dpkg must know the i386 architecture.
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
    fi
    # qemu runs the 32-bit Windows build where the kernel runs no 32-bit code
    # (i386-emulation.sh), from 8.1 on. Debian 12's own qemu 7.2 cannot serve: it ignores
    # the address reservations of Wine's 32-bit loader, so each process takes minutes to
    # start, and it crashes a program when Wine catches an exception of its own. A qemu-i386
    # that will do is kept; otherwise the release's own qemu-user where it will do (Debian
    # 13's does), else the one of the release's backports suite.
    version=$(qemu-i386 --version 2>/dev/null | sed -n '1s/^qemu-i386 version \([0-9.]*\).*/\1/p')
    if [ -n "$version" ] && dpkg --compare-versions "$version" ge 8.1; then
        echo "setup.sh: keeping the installed qemu-i386 $version"
    else
        qemu=1
    fi
fi

apt-get update -q
if [ -n "$qemu" ]; then
    found=$("$(dirname "$0")/debian-mirror.sh")
    release=${found%% *}
    mirror=${found#* }
    suite=$release
    # The candidate's version without its epoch: "1:7.2+dfsg-7" is 7.2.
    candidate=$(apt-cache policy qemu-user | sed -n 's/^ *Candidate: \([0-9]*:\)\{0,1\}//p')
    if [ -z "$candidate" ] || [ "$candidate" = "(none)" ] || dpkg --compare-versions "$candidate" lt 8.1; then
        # Debian's own backports suite, on the mirror this machine already uses, signed by
        # Debian's archive key as its other suites are; only qemu-user is taken from it.
        suite=$release-backports
        if ! apt-get indextargets --format '$(RELEASE)' | grep -qx "$suite"; then
            printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
                "$mirror" "$suite" /usr/share/keyrings/debian-archive-keyring.gpg >"/etc/apt/sources.list.d/$suite.sources"
            apt-get update -q
        fi
    fi
    # A qemu-user of another suite breaks qemu-user-static and qemu-user-binfmt of the
    # release's: apt upgrades them or removes them, and with them go the handlers for
    # other processors' programs that the machine has now. A package that is there
    # already changes only when asked for; one is never removed (--no-remove).
    changes=$(apt-get install -s -q --no-install-recommends -t "$suite" qemu-user |
        sed -n 's/^Remv \([^ ]*\) \[\([^]]*\)\].*/\1 \2 (removed)/p; s/^Inst \([^ ]*\) \[\([^]]*\)\].*/\1 \2 (upgraded)/p' |
        grep -v '^qemu-user ' || true)
    if [ -n "$changes" ] && [ -z "$upgrade_qemu" ]; then
        echo "setup.sh: the Windows tests need qemu-i386 8.1 or later, from $suite's qemu-user;" \
            "installing it would change these packages of this machine:" >&2
        echo "$changes" | sed 's/^/    /' >&2
        echo "setup.sh: to upgrade them to their $suite versions with it, run: setup.sh --tests --upgrade-qemu" >&2
        exit 1
    fi
fi
# shellcheck disable=SC2086 # one word per package
apt-get install -y -q --no-install-recommends --no-remove $packages
if [ -n "$qemu" ]; then
    apt-get install -y -q --no-install-recommends --no-remove -t "$suite" qemu-user
fi

# chronyd is the real NTP peer of the tests. Installing the package would start the
# system's time service, so the scripts unpack it instead (fetch-chrony.sh); its
# libraries are installed above.
