// The client against a real NTP server: chronyd on loopback, and in a private network
// namespace on the real "ntp" port.

#include "ChronyServer.h"
#include "IPv6Network.h"
#include "LoopbackResponder.h"
#include "PrivateNetwork.h"
#include "SNTPsend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

namespace {

TDayTime MachineClock()
{
    const auto sinceUnixEpoch = std::chrono::system_clock::now().time_since_epoch();
    const double ms = std::chrono::duration<double, std::milli>(sinceUnixEpoch).count();
    return ms / 86'400'000.0 + 25'569.0; // 1970-01-01 is day 25569
}

TEST(Chrony, SynchronisedServerGivesTheMachineTime)
{
    SKIP_WITHOUT_CHRONYD();
    const std::uint16_t port = FreeUdpPort();
    TChronyServer server(port, true);
    TSNTPSend client;
    client.ServerHost = "127.0.0.1";
    client.ServerPort = std::to_string(port);
    ASSERT_TRUE(client.RequestTime());
    EXPECT_LT(std::abs(client.ServerTime - MachineClock()) * 86400.0, 1.0);
    EXPECT_EQ(client.Reply.Stratum, 10);
}

TEST(Chrony, UnsynchronisedServerIsAFailure)
{
    SKIP_WITHOUT_CHRONYD();
    const std::uint16_t port = FreeUdpPort();
    TChronyServer server(port, false);
    TSNTPSend client;
    client.ServerHost = "127.0.0.1";
    client.ServerPort = std::to_string(port);
    client.TimeoutMs = 5000;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.RequestTime());
    EXPECT_EQ(client.ServerTime, 0.0);
    // It did answer, and the answer was turned down: a silent server would take the 5 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(PrivateNetwork, NtpServiceNameReachesPort123)
{
    SKIP_OUTSIDE_PRIVATE_NETWORK();
    SKIP_WITHOUT_CHRONYD();
    TChronyServer server(123, true);
    TSNTPSend client;
    client.ServerHost = "127.0.0.1";
    ASSERT_EQ(client.ServerPort, "ntp");
    ASSERT_TRUE(client.RequestTime());
    EXPECT_LT(std::abs(client.ServerTime - MachineClock()) * 86400.0, 1.0);
}

// A real server over IPv6, in brackets as well as plain.
TEST(IPv6Network, ChronyOnLoopbackGivesTheMachineTime)
{
    SKIP_OUTSIDE_IPV6_NETWORK();
    SKIP_WITHOUT_CHRONYD();
    const std::uint16_t port = FreeUdpPort();
    TChronyServer server(port, true, "::1");
    for (const char* host : {"::1", "[::1]"}) {
        TSNTPSend client;
        client.ServerHost = host;
        client.ServerPort = std::to_string(port);
        ASSERT_TRUE(client.RequestTime()) << host << ": socket error " << client.Socket->LastError();
        EXPECT_LT(std::abs(client.ServerTime - MachineClock()) * 86400.0, 1.0) << host;
        EXPECT_EQ(client.Reply.Stratum, 10) << host;
    }
}

// Names that do not resolve end like a silent server; here the lookup cannot leave loopback.
TEST(PrivateNetwork, UnresolvableAndEmptyNamesFail)
{
    SKIP_OUTSIDE_PRIVATE_NETWORK();
    TLoopbackResponder server(
        [](const TBytes& r, int) { return std::vector<TScriptedDatagram>{{ServerReply(r, NoonAtUtcPlus8)}}; }, 123);
    for (const char* host : {"no-such-host.invalid", "", " 127.0.0.1"}) {
        TSNTPSend client;
        client.ServerHost = host;
        client.TimeoutMs = 300;
        EXPECT_FALSE(client.RequestTime()) << '"' << host << '"';
    }
    EXPECT_EQ(server.Requests(), 0);
}

} // namespace
