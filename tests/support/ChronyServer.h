#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

// What chronyd's NTS key exchange offers: its certificate and key, the TCP port it listens
// on, and the NTP server that its Server record names (none: the client asks the host it
// exchanged keys with).
struct TNtsService {
    std::string Certificate;
    std::string Key;
    std::uint16_t KeyExchangePort = 4460;
    std::string NtpServer;
};

// A real chronyd serving NTP on one address (127.0.0.1 unless another is named), started
// from the unpacked copy that the test script names in NTPCLOCK_CHRONYD. It never touches
// the machine's clock (-x).
class TChronyServer {
public:
    // Synchronised: it serves its own clock as a stratum-10 local reference. Otherwise it
    // has no time source and answers as an unsynchronised server does. With `nts` it also
    // runs an NTS key exchange on the same address; its keys stay in its temporary folder.
    TChronyServer(std::uint16_t port, bool synchronised, const std::string& address = "127.0.0.1",
                  const std::optional<TNtsService>& nts = std::nullopt);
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
