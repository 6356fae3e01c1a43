#pragma once

#include <cstdlib>
#include <string>

// Set by scripts/in-netns.sh, which runs a test program in a network namespace of its own
// with only loopback up: there a test may serve on port 123, and no name lookup can leave
// the machine.
inline bool InPrivateNetwork()
{
    const char* flag = std::getenv("NTPCLOCK_PRIVATE_NET");
    return flag && std::string(flag) == "1";
}

#define SKIP_OUTSIDE_PRIVATE_NETWORK()                                                                                 \
    if (!InPrivateNetwork())                                                                                           \
    GTEST_SKIP() << "needs a private network namespace (run as root through scripts/in-netns.sh)"
