// Windows 2000: ws2_32.dll is there, but without the address functions that IPv6 needs.
// The loader is given the Windows Sockets 1.1 DLL in its place, which has none of them
// on any Windows, so that every Windows and Wine show what Windows 2000 does.

#include "IPv6Network.h"
#include "LoopbackResponder.h"
#include "SNTPsend.h"
#include "SocketLibrary.h"
#include "WinsockSocketLibrary.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

class TWithoutWinsock2 {
public:
    TWithoutWinsock2() : FPrevious(SetSocketLibraryLoader(&Load)) {}
    ~TWithoutWinsock2() { SetSocketLibraryLoader(FPrevious); }
    TWithoutWinsock2(const TWithoutWinsock2&) = delete;
    TWithoutWinsock2& operator=(const TWithoutWinsock2&) = delete;

private:
    static std::unique_ptr<TSocketLibrary> Load() { return LoadWinsock(L"wsock32.dll"); }
    TSocketLibraryLoader FPrevious;
};

std::vector<TScriptedDatagram> Answer(const TBytes& request, int)
{
    return {{ServerReply(request, NoonAtUtcPlus8)}};
}

// An IPv6 text fails as a name that does not resolve: at once, nothing sent; IPv4 texts
// and names reach their server as they always did.
TEST(IPv6Network, WithoutWinsock2OnlyIPv4IsAsked)
{
    SKIP_OUTSIDE_IPV6_NETWORK();
    TLoopbackResponder ipv6(&Answer, 0, "::1");
    TLoopbackResponder global(&Answer, 0, "2001:db8::1");
    TLoopbackResponder ipv4(&Answer);
    TWithoutWinsock2 without;
    const std::pair<const char*, const TLoopbackResponder*> failing[] = {
        {"::1", &ipv6}, {"[::1]", &ipv6}, {"2001:db8::1", &global}, {"only-ipv6.test", &global}};
    for (const auto& [host, server] : failing) {
        TSNTPSend client;
        client.ServerHost = host;
        client.ServerPort = server->Port();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(client.RequestTime()) << host;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "TimeoutMs is 5 s; nothing left: " << host;
    }
    for (const char* host : {"127.0.0.1", "localhost", "both-families.test"}) {
        TSNTPSend client;
        client.ServerHost = host;
        client.ServerPort = ipv4.Port();
        EXPECT_TRUE(client.RequestTime()) << host << ": socket error " << client.Socket->LastError();
    }
    EXPECT_EQ(ipv6.Requests(), 0);
    EXPECT_EQ(global.Requests(), 0);
    EXPECT_TRUE(ipv4.WaitForAnswered(3));
}

} // namespace
