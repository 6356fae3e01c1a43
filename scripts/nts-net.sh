#!/bin/sh
# Runs a command with the NTS test network, inside the private network namespace of
# in-netns.sh (root only): in a mount namespace of the command's own, a private CA made
# for this run is the only certificate the system trusts (its bundle mounted over
# /etc/ssl/certs) and test names come from a hosts file of their own (mounted over
# /etc/hosts, with a name service that reads only it), so that the client's real trust
# path and resolver meet the tests' servers and no lookup leaves.
#   nts-net.sh [--with-system-cas] COMMAND [ARG...]
# --with-system-cas: the machine's own trusted CAs stay trusted beside the private one, for
# a benchmark to read a trust store as large as a user's.
# The command sees NTPCLOCK_NTS_NET=1 and, in NTPCLOCK_NTS_CERTS, a folder of certificates
# and their keys: nts.test.crt (for nts.test, 127.0.0.1 and ::1, from the CA),
# other.test.crt (for other.test only, from the CA) and self-signed.crt (for the same
# names as nts.test.crt, signed by itself), each with its .key.
set -eu
system_cas=
if [ "${1:-}" = --with-system-cas ]; then
    system_cas=/etc/ssl/certs/ca-certificates.crt
    shift
fi
if [ "${NTPCLOCK_PRIVATE_NET:-}" != 1 ]; then
    echo "nts-net.sh: not in a private network namespace (in-netns.sh): running without the NTS network" >&2
    exec "$@"
fi

# The names the tests ask for: the key exchange's server, a name that the server's
# certificate does not carry, and the NTP server that its Server record names (the tests'
# on-path relay listens there). A name from a Server record may be asked for as an absolute
# name, with a final dot (chronyd as the client does so), which the hosts file matches only
# as written.
hosts='127.0.0.1 localhost
::1 localhost
127.0.0.1 nts.test
127.0.0.1 other.test
127.0.0.2 ntp.nts.test ntp.nts.test.'

# make_certificates DIR: the CA, then each server certificate with its key, valid from now
# for a day; EC keys, quick to make. openssl's chatter goes to DIR/openssl.log, which is
# shown when a step fails.
make_certificates() {
    dir=$1
    quietly() {
        "$@" 2>>"$dir/openssl.log" || {
            cat "$dir/openssl.log" >&2
            echo "nts-net.sh: cannot make the test certificates: $*" >&2
            exit 1
        }
    }
    # certificate NAME SUBJECT_ALT_NAMES SIGNER...: NAME.key and NAME.crt, signed as the
    # signer's openssl options say; "ca" as the alternative names makes the CA.
    certificate() {
        name=$1
        if [ "$2" = ca ]; then
            printf 'basicConstraints = critical, CA:TRUE\nkeyUsage = critical, keyCertSign\n' >"$dir/$name.ext"
        else
            printf 'basicConstraints = critical, CA:FALSE\nkeyUsage = critical, digitalSignature\n' >"$dir/$name.ext"
            printf 'extendedKeyUsage = serverAuth\nsubjectAltName = %s\n' "$2" >>"$dir/$name.ext"
        fi
        shift 2
        quietly openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$dir/$name.key"
        quietly openssl req -new -key "$dir/$name.key" -subj "/CN=$name" -out "$dir/$name.csr"
        quietly openssl x509 -req -in "$dir/$name.csr" "$@" -days 1 -extfile "$dir/$name.ext" -out "$dir/$name.crt"
    }
    certificate ca ca -signkey "$dir/ca.key"
    for entry in "nts.test DNS:nts.test,IP:127.0.0.1,IP:::1" "other.test DNS:other.test"; do
        certificate "${entry%% *}" "${entry#* }" -CA "$dir/ca.crt" -CAkey "$dir/ca.key" -CAcreateserial
    done
    certificate self-signed DNS:nts.test,IP:127.0.0.1,IP:::1 -signkey "$dir/self-signed.key"
    mkdir "$dir/trust"
    cat "$dir/ca.crt" ${system_cas:+"$system_cas"} >"$dir/trust/ca-certificates.crt"
}

# The rest runs again in a mount namespace of its own; the files live on a memory file
# system that only it sees, so that they go with it however the command ends.
if [ "${NTPCLOCK_NTS_NET:-}" != 1 ]; then
    export NTPCLOCK_NTS_NET=1 NTPCLOCK_NTS_CERTS=/mnt/certs
    exec unshare --mount --propagation private "$0" ${system_cas:+--with-system-cas} "$@"
fi
mount -t tmpfs -o size=4m ntpclock-nts /mnt
mkdir "$NTPCLOCK_NTS_CERTS"
make_certificates "$NTPCLOCK_NTS_CERTS"
printf '%s\n' "$hosts" >/mnt/hosts
echo "hosts: files" >/mnt/nsswitch.conf
mount --bind /mnt/hosts /etc/hosts
mount --bind /mnt/nsswitch.conf /etc/nsswitch.conf
mount --bind "$NTPCLOCK_NTS_CERTS/trust" /etc/ssl/certs
exec "$@"
