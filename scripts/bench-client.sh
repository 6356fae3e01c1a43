#!/bin/sh
# Measures what the SNTP client costs, against a chronyd of our own on 127.0.0.1:
#   1. request-time-bench: RequestTime next to a C exchange that makes the same system
#      calls (protocol lookup by number included), taking turns in one run, first with chronyd and the bench on the same CPU, then on different CPUs (a
#      loopback round trip costs about ten times more when the two must wake each other
#      across CPUs, so the two cases are reported apart). chronyd serves on a free high
#      port, which the bench names by number; as root, the same runs are repeated in a
#      private network namespace with chronyd on port 123, asked for by the service name
#      "ntp" as the window does, which makes the service lookup much cheaper;
#   2. hyperfine: whole one-shot query processes (sntp-query, the plain C query and
#      python3-ntplib) against the same chronyd;
#   3. as root, in the NTS test network (nts-net.sh, whose private CA is then trusted beside
#      the machine's own, so that the client reads a trust store as large as a user's):
#      one NTS query as a process (sntp-query nts://) next to chronyd -Q doing one NTS
#      exchange with the same chronyd and next to a plain sntp-query of it, with the
#      ratios (goals: at least 10 times faster than chronyd -Q, within 3 times the plain
#      query).
# Builds what it runs (Release) in BUILD_DIR, default build-bench; needs what setup.sh
# installs. No traffic leaves 127.0.0.1; chronyd never touches the clock (-x) and is
# stopped by its PID at the end.
#   bench-client.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
# Debian's interpreter: python3-ntplib is installed for it, not for any other python3 on PATH.
python=/usr/bin/python3

work=$(mktemp -d /tmp/ntpclock-bench-XXXXXX)
pid=
stop() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT TERM

free_port() {
    "$python" -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# start_chronyd PORT: chronyd serving its own clock as a stratum-10 server on
# 127.0.0.1:PORT, pinned to CPU 0. Fails when it does not answer within five seconds.
start_chronyd() {
    ./scripts/chrony-config.sh "$1" "$work" >"$work/chrony.conf"
    taskset -c 0 "$chronyd" -x -d -u root -f "$work/chrony.conf" 2>"$work/chronyd.log" &
    pid=$!
    # It answers within milliseconds of starting; until then a query fails at once.
    tries=0
    while [ $tries -lt 50 ] && kill -0 "$pid" 2>/dev/null; do
        if "$minimal" 127.0.0.1 "$1" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
        tries=$((tries + 1))
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
    return 1
}

# bench_pair SERVICE OUT: the bench on chronyd's CPU, then on the other one; the tables
# go to the terminal and to OUT-same.txt and OUT-apart.txt.
bench_pair() {
    echo
    echo "== RequestTime, ServerPort \"$1\", bench on CPU 0 (same CPU as chronyd) =="
    taskset -c 0 "$bench" 127.0.0.1 "$1" >"$2-same.txt"
    cat "$2-same.txt"
    if [ "$(nproc)" -gt 1 ]; then
        echo
        echo "== RequestTime, ServerPort \"$1\", bench on CPU 1 (chronyd on CPU 0) =="
        taskset -c 1 "$bench" 127.0.0.1 "$1" >"$2-apart.txt"
        cat "$2-apart.txt"
    fi
}

use_build() {
    bench=$1/bench/request-time-bench
    minimal=$1/bench/minimal-query
    query=$1/tools/sntp-query
    chronyd=$(./scripts/fetch-chrony.sh "$PWD/build-cache/chrony")
}

# Run by in-netns.sh and nts-net.sh below: chronyd with NTS on 127.0.0.1 (NTP on 123, the
# key exchange on 4460) for nts.test, and the three one-shot queries of it.
if [ "${1:-}" = --nts ]; then
    use_build "$2"
    ./scripts/chrony-config.sh 123 "$work" >"$work/chrony.conf"
    printf 'ntsservercert %s\nntsserverkey %s\nntsdumpdir %s\nntsprocesses 0\n' \
        "$NTPCLOCK_NTS_CERTS/nts.test.crt" "$NTPCLOCK_NTS_CERTS/nts.test.key" "$work" >>"$work/chrony.conf"
    taskset -c 0 "$chronyd" -x -d -u root -f "$work/chrony.conf" 2>"$work/chronyd.log" &
    pid=$!
    # The key exchange listens before NTP is answered; a bounded wait for the latter.
    tries=0
    until "$minimal" 127.0.0.1 123 >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ $tries -ge 50 ] || ! kill -0 "$pid" 2>/dev/null; then
            echo "bench-client.sh: chronyd with NTS did not start:" >&2
            cat "$work/chronyd.log" >&2
            exit 1
        fi
        sleep 0.1
    done
    # chronyd as the client, at its quickest for one exchange: polls of 1/64 s from the
    # start and done after one sample (with plain iburst it waits 2 s between its first
    # requests). Its files stay in the bench's folder, its command socket closed.
    client="server nts.test nts iburst minpoll -6 maxpoll -6 maxsamples 1"
    hyperfine -N --style none --warmup 3 --export-json "$3" \
        -n "sntp-query nts://" "$query nts://nts.test" \
        -n "chronyd -Q NTS" "$chronyd -Q -u root -t 10 'pidfile $work/client.pid' 'bindcmdaddress /' 'cmdport 0' '$client'" \
        -n "sntp-query plain" "$query nts.test 123"
    exit 0
fi

# Run by in-netns.sh below, inside a private network namespace where port 123 is ours.
if [ "${1:-}" = --ntp-service ]; then
    use_build "$2"
    if ! start_chronyd 123; then
        echo "bench-client.sh: chronyd did not start on port 123:" >&2
        cat "$work/chronyd.log" >&2
        exit 1
    fi
    bench_pair ntp "$3"
    exit 0
fi

build=${1:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DNTPCLOCK_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target request-time-bench minimal-query sntp-query >/dev/null
use_build "$build"

# Another program may take the free port before chronyd binds it, so a chronyd that does
# not answer is retried on a new port; a few tries bound the wait.
attempt=0
port=$(free_port)
until start_chronyd "$port"; do
    attempt=$((attempt + 1))
    if [ $attempt -ge 3 ]; then
        echo "bench-client.sh: chronyd did not start:" >&2
        cat "$work/chronyd.log" >&2
        exit 1
    fi
    port=$(free_port)
done
echo "chronyd (pid $pid) on 127.0.0.1:$port, pinned to CPU 0"

bench_pair "$port" "$work/number"
if [ "$(id -u)" -eq 0 ]; then
    ./scripts/in-netns.sh sh "$PWD/scripts/bench-client.sh" --ntp-service "$build" "$work/name"
else
    echo "(not root: no private network namespace, so no run with the service name \"ntp\")"
fi

echo
echo "== Whole processes (hyperfine; unpinned, chronyd on CPU 0) =="
hyperfine -N --style none --warmup 10 --export-json "$work/processes.json" \
    -n sntp-query "$query 127.0.0.1 $port" \
    -n minimal-query "$minimal 127.0.0.1 $port" \
    -n python3-ntplib "$python -c 'import ntplib; ntplib.NTPClient().request(\"127.0.0.1\", port=$port)'"

if [ "$(id -u)" -eq 0 ]; then
    echo
    echo "== NTS: whole processes (hyperfine, in the NTS test network) =="
    ./scripts/in-netns.sh ./scripts/nts-net.sh --with-system-cas sh "$PWD/scripts/bench-client.sh" --nts "$build" \
        "$work/nts.json"
else
    echo "(not root: no NTS test network, so no NTS run)"
fi

echo
echo "== Summary =="
echo "RequestTime (new TSNTPSend) / C exchange doing the same calls, medians, goal at most 1.10:"
for table in "$work"/number-same.txt "$work"/number-apart.txt "$work"/name-same.txt "$work"/name-apart.txt; do
    [ -f "$table" ] || continue
    case $table in
    *number*) service="port number" ;;
    *) service="service ntp" ;;
    esac
    case $table in
    *same*) cpus="same CPU" ;;
    *) cpus="different CPUs" ;;
    esac
    # The ratio column of the new-object row: what the Get-time command pays per press.
    awk -v what="$service, $cpus" '/^RequestTime, new TSNTPSend/ {
        printf "  %-32s %s   %s\n", what ":", $(NF - 2), $(NF - 2) <= 1.10 ? "meets the goal" : "misses the goal" }' "$table"
done
"$python" - "$work/processes.json" <<'EOF'
import json, sys

results = json.load(open(sys.argv[1]))["results"]
print(f"{'whole process':<16} {'mean ms':>9} {'+- ms':>7} {'median ms':>10} {'min ms':>8} {'runs':>6}")
for r in results:
    print(f"{r['command']:<16} {r['mean'] * 1e3:9.2f} {r['stddev'] * 1e3:7.2f} "
          f"{r['median'] * 1e3:10.2f} {r['min'] * 1e3:8.2f} {len(r['times']):6d}")
EOF
if [ -f "$work/nts.json" ]; then
    "$python" - "$work/nts.json" <<'EOF'
import json, sys

results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
nts, chronyd, plain = (results[name]["median"] for name in ("sntp-query nts://", "chronyd -Q NTS", "sntp-query plain"))
print(f"NTS, medians: sntp-query nts:// {nts * 1e3:.2f} ms, chronyd -Q {chronyd * 1e3:.2f} ms, "
      f"plain sntp-query {plain * 1e3:.2f} ms")
print(f"  chronyd -Q / sntp-query nts://: {chronyd / nts:6.1f}   "
      f"{'meets' if chronyd / nts >= 10 else 'misses'} the goal (at least 10)")
print(f"  sntp-query nts:// / plain:      {nts / plain:6.2f}   "
      f"{'meets' if nts / plain <= 3 else 'misses'} the goal (at most 3)")
EOF
fi
