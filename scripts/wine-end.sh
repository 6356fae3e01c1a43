#!/bin/sh
# Ends the Wine session of each prefix, every process of it, and removes the prefix with
# the folder that Debian's Wine keeps for the prefix's server outside it: a folder under
# /tmp (Wine is run without TMPDIR, see wine-run.sh) named in the prefix's "wineserver"
# file, made where the user has no /run/user folder. A name that is no folder is passed by.
#   wine-end.sh PREFIX...
set -u
unset TMPDIR
for prefix in "$@"; do
    [ -d "$prefix" ] || continue
    WINEPREFIX=$prefix wineserver -k 2>/dev/null
    WINEPREFIX=$prefix timeout 20 wineserver -w 2>/dev/null
    # Read once the server has ended: asked about a prefix without one, Debian's wineserver
    # makes a folder and this file.
    server=$(cat "$prefix/wineserver" 2>/dev/null)
    case $server in
    wine-??????) rm -rf "/tmp/$server" ;;
    esac
    rm -rf "$prefix"
done
