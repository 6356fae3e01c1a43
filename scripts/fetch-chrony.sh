#!/bin/sh
# Unpacks Debian's chronyd into a folder of our own, for the tests and benchmarks to run as
# a real NTP server on loopback. Installing the package instead would start the system's
# time service. Prints the path of the chronyd binary.
#   fetch-chrony.sh DIR
set -eu
dir=${1:?usage: fetch-chrony.sh DIR}
if [ ! -x "$dir/usr/sbin/chronyd" ]; then
    mkdir -p "$dir"
    (cd "$dir" && apt-get download chrony >/dev/null)
    dpkg -x "$dir"/chrony_*.deb "$dir"
fi
echo "$dir/usr/sbin/chronyd"
