# Sourced by the scripts that start an X server of their own inside the test's private
# network (in-netns.sh): start_x_server LOG SERVER [ARG...] starts it, waits until it takes
# clients and exports DISPLAY; x_server is its process. LOG keeps what it says.
#
# The namespace's processes have numbers of their own, but the display locks in /tmp are
# the machine's: a server started in it takes any other display's lock (a desktop's, or
# another test's server) for a stale one and replaces that display's socket. There it
# listens only on the network's own abstract socket and takes no lock, so it sees no other
# display and no other sees it.
start_x_server() {
    x_log=$1
    shift
    if [ "${NTPCLOCK_PRIVATE_NET:-}" = 1 ]; then
        set -- "$@" -nolisten unix -nolock
    fi
    "$@" -displayfd 3 3>"$x_log.display" 2>"$x_log" &
    x_server=$!
    # The number comes once the server takes clients, which may take long on a loaded
    # machine; a server that has ended never writes it.
    tenths=0
    until [ -s "$x_log.display" ]; do
        if ! kill -0 "$x_server" 2>/dev/null || [ "$tenths" -ge 600 ]; then
            echo "$(basename "$0"): the X server gave no display number within $((tenths / 10)) s:" >&2
            cat "$x_log" >&2
            return 1
        fi
        sleep 0.1
        tenths=$((tenths + 1))
    done
    DISPLAY=":$(cat "$x_log.display")"
    export DISPLAY
}
