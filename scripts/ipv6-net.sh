#!/bin/sh
# Runs a command with the IPv6 test network, inside the private network namespace of
# in-netns.sh (root only): a veth pair whose end ntp6a has the global-scope addresses
# 2001:db8::1 and 2001:db8::2 and the link-local fe80::1 (nodad: usable at once), no
# IPv4 route beyond loopback, and, in a mount namespace of the command's own, a hosts
# file of test names and a name service that reads only it, so that no lookup leaves.
#   ipv6-net.sh COMMAND [ARG...]
# The command sees NTPCLOCK_IPV6_NET=1 and the zone of fe80::1 as the interface's name
# (NTPCLOCK_IPV6_ZONE_NAME) and number (NTPCLOCK_IPV6_ZONE_INDEX; Windows takes only it).
set -eu
if [ "${NTPCLOCK_PRIVATE_NET:-}" != 1 ]; then
    echo "ipv6-net.sh: not in a private network namespace (in-netns.sh): running without the IPv6 network" >&2
    exec "$@"
fi
# A run before this one in the same namespace (the Windows suite's) leaves its pair.
ip link del ntp6a 2>/dev/null || true
ip link add ntp6a type veth peer name ntp6b
ip link set ntp6a up
ip link set ntp6b up
for address in 2001:db8::1/64 2001:db8::2/64 fe80::1/64; do
    ip -6 address add "$address" dev ntp6a nodad
done
# In a new namespace /sys/class/net still shows the host's interfaces; ip reads the
# namespace's own.
index=$(ip -o link show ntp6a | cut -d: -f1)

# The names the tests ask for: one with only an IPv6 address, one with both families
# whose servers both answer, one whose IPv4 address has no route here. glibc answers an
# IPv4 lookup of a hosts-file ::1 with 127.0.0.1, hence the global-scope address.
hosts='127.0.0.1 localhost
::1 localhost
2001:db8::1 only-ipv6.test
127.0.0.1 both-families.test
2001:db8::1 both-families.test
192.0.2.1 ipv4-unreachable.test
2001:db8::1 ipv4-unreachable.test'
export NTPCLOCK_IPV6_NET=1 NTPCLOCK_IPV6_ZONE_NAME=ntp6a NTPCLOCK_IPV6_ZONE_INDEX="$index"
# The files live on a memory file system that only this mount namespace sees, so that
# they go with it however the command ends.
exec unshare --mount --propagation private sh -c '
    mount -t tmpfs -o size=64k ntpclock-ipv6 /mnt &&
    printf "%s\n" "$0" >/mnt/hosts && echo "hosts: files" >/mnt/nsswitch.conf &&
    mount --bind /mnt/hosts /etc/hosts && mount --bind /mnt/nsswitch.conf /etc/nsswitch.conf && exec "$@"' \
    "$hosts" "$@"
