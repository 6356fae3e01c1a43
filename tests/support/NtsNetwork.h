#pragma once

#include "ChronyServer.h"

#include <cstdlib>
#include <string>

// Set by scripts/nts-net.sh, which gives a test program the NTS test network inside a
// private network namespace: a private CA as the only trusted one, the names nts.test and
// other.test on 127.0.0.1 and ntp.nts.test on 127.0.0.2, and the CA's server certificates.
inline bool InNtsNetwork()
{
    const char* flag = std::getenv("NTPCLOCK_NTS_NET");
    return flag && std::string(flag) == "1";
}

// The key exchange of chronyd with one of nts-net.sh's certificates and its key: "nts.test"
// (the right name, from the CA), "other.test" (another name, from the CA) or "self-signed".
inline TNtsService NtsServiceWith(const std::string& certificate)
{
    const char* folder = std::getenv("NTPCLOCK_NTS_CERTS");
    const std::string base = std::string(folder ? folder : "") + "/" + certificate;
    TNtsService service;
    service.Certificate = base + ".crt";
    service.Key = base + ".key";
    return service;
}

#define SKIP_OUTSIDE_NTS_NETWORK()                                                                                     \
    if (!InNtsNetwork())                                                                                               \
    GTEST_SKIP() << "needs the NTS test network (run as root through scripts/in-netns.sh scripts/nts-net.sh)"
