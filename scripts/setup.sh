#!/bin/sh
# Installs every Debian package that building, running and testing the program needs.
# Safe to run again: apt skips what is already there. Starts no system daemon: the
# tests run their own chronyd from an unpacked copy of the package (see fetch-chrony.sh).
set -eu

if [ "$(id -u)" -ne 0 ]; then
    echo "setup.sh: run as root (it installs Debian packages)" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive

# Wine runs the 32-bit Windows build, so dpkg must know the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
fi

apt-get update -q

apt-get install -y -q --no-install-recommends \
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format \
    libgtest-dev \
    qt6-base-dev qt6-base-dev-tools libgl-dev \
    librsvg2-bin icoutils desktop-file-utils \
    fonts-dejavu-core fonts-noto-cjk \
    xvfb xauth imagemagick xdotool libxcb1-dev \
    netbase iproute2 util-linux procps \
    libcap2 libedit2 libgnutls30 libnettle8 libseccomp2 \
    python3-ntplib hyperfine \
    g++-mingw-w64-i686 binutils-mingw-w64-i686 \
    wine wine32:i386 fonts-wine \
    g++-mingw-w64-x86-64-posix wine64

# Release checks and pictures: the metainfo's and the .deb's validators, the win32 thread
# model's MinGW compilers that the Windows build uses, a window manager for the screenshots.
apt-get install -y -q --no-install-recommends \
    appstream lintian g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-win32 openbox x11-utils locales

# The 64-bit MinGW compiler and Wine serve machines whose kernel runs no 32-bit code:
# test-windows.sh runs the Windows tests on a 64-bit build there.

# chronyd is the real NTP peer of the tests. Installing the package would start the
# system's time service, so the scripts unpack it instead (fetch-chrony.sh); its
# libraries are installed above.
