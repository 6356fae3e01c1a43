#!/bin/sh
# Prints the Debian 12 mirror that this machine's apt uses: the first URIs of
# debian.sources (deb822), else the first bookworm line of sources.list.
#   debian-mirror.sh
set -eu
mirror=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
[ -n "$mirror" ] || mirror=$(sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) bookworm .*/\2/p' \
    /etc/apt/sources.list 2>/dev/null | head -n 1)
[ -n "$mirror" ] || { echo "debian-mirror.sh: found no Debian 12 mirror in apt's sources" >&2; exit 1; }
echo "$mirror"
