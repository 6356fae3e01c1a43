#!/bin/sh
# Prints the Debian release this machine runs (its code name, from os-release) and the
# mirror its apt takes that release from, on one line: "trixie http://deb.debian.org/debian/".
# apt's own list of what it fetches covers every form its sources take (sources.list,
# .list and deb822 .sources files).
#   debian-mirror.sh
set -eu
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$release" ] || { echo "debian-mirror.sh: /etc/os-release names no release (VERSION_CODENAME)" >&2; exit 1; }
mirror=$(apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 'Created-By: Packages' |
    awk -v release="$release" '$1 == release { print $2; exit }')
[ -n "$mirror" ] || { echo "debian-mirror.sh: apt's sources have no mirror for this machine's release, $release" >&2; exit 1; }
echo "$release $mirror"
