#pragma once

#include "ChronyServer.h"
#include "NtpRelay.h"
#include "NtsNetwork.h"

#include <cstdint>
#include <string>

// chronyd with NTS for nts.test in the NTS test network, whose key exchange sends the
// client through an on-path relay: its Server record names `ntpServer` (ntp.nts.test or
// 127.0.0.2, where the relay listens) and its Port record its own NTP port, 11123, on
// which the relay listens too and passes on to chronyd on 127.0.0.1.
class TOnPathNtsServer {
public:
    static constexpr std::uint16_t NtpPort = 11123;

    explicit TOnPathNtsServer(TTamper tamper, const std::string& ntpServer = "ntp.nts.test")
        : FChronyd(NtpPort, true, "127.0.0.1", WithServerRecord(ntpServer)),
          FRelay(tamper, "127.0.0.2", NtpPort, NtpPort)
    {
    }

    const TNtpRelay& Relay() const { return FRelay; }

private:
    static TNtsService WithServerRecord(const std::string& ntpServer)
    {
        TNtsService nts = NtsServiceWith("nts.test");
        nts.NtpServer = ntpServer;
        return nts;
    }

    TChronyServer FChronyd;
    TNtpRelay FRelay;
};
