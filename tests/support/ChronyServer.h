#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

// A real chronyd serving NTP on one address (127.0.0.1 unless another is named), started
// from the unpacked copy that the test script names in NTPCLOCK_CHRONYD. It never touches
// the machine's clock (-x).
class TChronyServer {
public:
    // Synchronised: it serves its own clock as a stratum-10 local reference. Otherwise it
    // has no time source and answers as an unsynchronised server does.
    TChronyServer(std::uint16_t port, bool synchronised, const std::string& address = "127.0.0.1");
    ~TChronyServer();
    TChronyServer(const TChronyServer&) = delete;
    TChronyServer& operator=(const TChronyServer&) = delete;

    // The chronyd binary, or empty when the environment names none.
    static std::string Binary();

private:
    void Stop();

    std::string FFolder;
    pid_t FPid = -1;
};

#define SKIP_WITHOUT_CHRONYD()                                                                                         \
    if (TChronyServer::Binary().empty())                                                                               \
    GTEST_SKIP() << "NTPCLOCK_CHRONYD names no chronyd (scripts/test.sh sets it)"
