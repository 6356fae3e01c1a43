# Sourced by the scripts that keep their files in a temporary folder while they run:
# make_temp_folder makes it and sets tmp to it.
#
# ctest's KILL at a test's timeout ends such a script and every process under it at once,
# and no trap runs. The folder then goes with a process outside that tree, which waits for
# the last end of a pipe that they hold to close: once they have all ended.
make_temp_folder() {
    tmp=$(mktemp -d)
    mkfifo "$tmp/lifeline"
    exec 9<>"$tmp/lifeline"
    (setsid sh -c 'cat; rm -rf "$0"' "$tmp" <"$tmp/lifeline" >/dev/null 2>&1 9>&- &)
}
