#pragma once

#include <cstdlib>
#include <string>

// Set by scripts/ipv6-net.sh, which gives a test program the IPv6 test network: ::1 on
// loopback, 2001:db8::1, 2001:db8::2 and fe80::1 on an interface of a private network
// namespace with no IPv4 route beyond loopback, and the test names of its hosts file.
inline bool InIPv6Network()
{
    const char* flag = std::getenv("NTPCLOCK_IPV6_NET");
    return flag && std::string(flag) == "1";
}

// The zone of fe80::1 as this system takes it: Windows only by the interface's number,
// POSIX systems by its name too.
inline std::string LinkLocalZone(bool byNumber)
{
    const char* zone = std::getenv(byNumber ? "NTPCLOCK_IPV6_ZONE_INDEX" : "NTPCLOCK_IPV6_ZONE_NAME");
    return zone ? zone : "";
}

#define SKIP_OUTSIDE_IPV6_NETWORK()                                                                                    \
    if (!InIPv6Network())                                                                                              \
    GTEST_SKIP() << "needs the IPv6 test network (run as root through scripts/in-netns.sh scripts/ipv6-net.sh)"
