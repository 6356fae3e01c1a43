#!/bin/sh
# Prints the chronyd configuration of the scripts' local time server: it serves its own
# clock as a stratum-10 reference on 127.0.0.1:PORT only, has no command port and keeps
# its files in DIR. Run chronyd with -x so that it never touches the machine's clock.
#   chrony-config.sh PORT DIR
set -eu
port=${1:?usage: chrony-config.sh PORT DIR}
dir=${2:?usage: chrony-config.sh PORT DIR}
cat <<EOF2
port $port
bindaddress 127.0.0.1
allow 127.0.0.1
local stratum 10
cmdport 0
pidfile $dir/chronyd.pid
driftfile $dir/chrony.drift
EOF2
