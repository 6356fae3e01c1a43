// The client over IPv6, in the test network of scripts/ipv6-net.sh: every form of an IPv6
// address, names with only IPv6 or with both families, and a network where a name's IPv4
// address has no route. Each row has a server on an IPv6 address and, for names with both
// families, one on 127.0.0.1 at the same port; the recorder tells what left the client.

#include "IPv6Network.h"
#include "ByteOrder.h"
#include "CaseName.h"
#include "DeadlineBounds.h"
#include "LoopbackResponder.h"
#include "RecordingSocketLibrary.h"
#include "SNTPsend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>

// In a failure's text, the family by its name; GoogleTest finds it beside the type.
inline void PrintTo(TSocketAddress::TFamily family, std::ostream* out)
{
    *out << (family == TSocketAddress::TFamily::IPv6 ? "IPv6" : "IPv4");
}

namespace {

using namespace std::chrono_literals;
using TFamily = TSocketAddress::TFamily;

enum class TServer { Answers, Silent, AnswersFromOtherAddress, None };
// SentInPart: the recorder has every send hand over only part of the request, which ends
// the exchange at once.
enum class TOutcome { OverIPv6, OverIPv4, TimedOut, SentInPart };

struct IPv6Case {
    const char* what;
    // A host ending in "%" has the link-local zone appended, by number or by name; one
    // ending in ":" the servers' port, the service then being "ntp".
    const char* host;
    const char* ipv6Server;
    TServer ipv6;
    TServer ipv4; // on 127.0.0.1
    TOutcome outcome;
    // The addresses connected, in order: what was tried before the request left.
    std::vector<TFamily> connects;
    int timeoutMs = 1500;
    bool zoneByNumber = true;
};

const IPv6Case IPv6Cases[] = {
    {"loopback ::1", "::1", "::1", TServer::Answers, TServer::None, TOutcome::OverIPv6, {TFamily::IPv6}},
    {"loopback in brackets [::1]",
     "[::1]",
     "::1",
     TServer::Answers,
     TServer::None,
     TOutcome::OverIPv6,
     {TFamily::IPv6}},
    {"global-scope address of an interface",
     "2001:db8::1",
     "2001:db8::1",
     TServer::Answers,
     TServer::None,
     TOutcome::OverIPv6,
     {TFamily::IPv6}},
    {"link-local address with the interface number as zone",
     "fe80::1%",
     "fe80::1%",
     TServer::Answers,
     TServer::None,
     TOutcome::OverIPv6,
     {TFamily::IPv6}},
#ifndef _WIN32
    {"link-local address with the interface name as zone",
     "fe80::1%",
     "fe80::1%",
     TServer::Answers,
     TServer::None,
     TOutcome::OverIPv6,
     {TFamily::IPv6},
     1500,
     false},
#endif
    {"IPv6 address in brackets with the port after it",
     "[2001:db8::1]:",
     "2001:db8::1",
     TServer::Answers,
     TServer::None,
     TOutcome::OverIPv6,
     {TFamily::IPv6}},
    {"name with the port after it",
     "only-ipv6.test:",
     "2001:db8::1",
     TServer::Answers,
     TServer::None,
     TOutcome::OverIPv6,
     {TFamily::IPv6}},
    {"IPv4 address written as IPv6: asked over IPv4",
     "::ffff:127.0.0.1",
     "2001:db8::1",
     TServer::Answers,
     TServer::Answers,
     TOutcome::OverIPv4,
     {TFamily::IPv4}},
    {"IPv4 address written as IPv6, in brackets with the port: asked over IPv4",
     "[::ffff:127.0.0.1]:",
     "2001:db8::1",
     TServer::Answers,
     TServer::Answers,
     TOutcome::OverIPv4,
     {TFamily::IPv4}},
    {"name with only an IPv6 address",
     "only-ipv6.test",
     "2001:db8::1",
     TServer::Answers,
     TServer::None,
     TOutcome::OverIPv6,
     {TFamily::IPv6}},
    {"name with both families, both answering: IPv4 is used",
     "both-families.test",
     "2001:db8::1",
     TServer::Answers,
     TServer::Answers,
     TOutcome::OverIPv4,
     {TFamily::IPv4}},
    {"name with both families, IPv4 without a route: the one request goes over IPv6",
     "ipv4-unreachable.test",
     "2001:db8::1",
     TServer::Answers,
     TServer::None,
     TOutcome::OverIPv6,
     {TFamily::IPv4, TFamily::IPv6}},
    {"name with both families, the request sent in part over IPv4: no second request over IPv6",
     "both-families.test",
     "2001:db8::1",
     TServer::Answers,
     TServer::Answers,
     TOutcome::SentInPart,
     {TFamily::IPv4},
     5000},
    {"name with both families, IPv4 silent: the one wait, nothing over IPv6",
     "both-families.test",
     "2001:db8::1",
     TServer::Answers,
     TServer::Silent,
     TOutcome::TimedOut,
     {TFamily::IPv4},
     5000},
    {"silent IPv6 server: the 5-second wait, once",
     "2001:db8::1",
     "2001:db8::1",
     TServer::Silent,
     TServer::None,
     TOutcome::TimedOut,
     {TFamily::IPv6},
     5000},
    {"IPv4 without a route and a silent IPv6 server: one wait from the request",
     "ipv4-unreachable.test",
     "2001:db8::1",
     TServer::Silent,
     TServer::None,
     TOutcome::TimedOut,
     {TFamily::IPv4, TFamily::IPv6},
     5000},
    {"reply from another IPv6 address is not taken",
     "2001:db8::1",
     "2001:db8::1",
     TServer::AnswersFromOtherAddress,
     TServer::None,
     TOutcome::TimedOut,
     {TFamily::IPv6}},
};

std::string WithZone(const char* address, bool byNumber)
{
    std::string text = address;
    if (!text.empty() && text.back() == '%')
        text += LinkLocalZone(byNumber);
    return text;
}

bool EndsWithPort(const char* host)
{
    const std::string text = host;
    return !text.empty() && text.back() == ':';
}

TLoopbackResponder::TScript ScriptOf(TServer server)
{
    return [server](const TBytes& request, int) {
        if (server == TServer::Silent)
            return std::vector<TScriptedDatagram>{};
        return std::vector<TScriptedDatagram>{
            {ServerReply(request, NoonAtUtcPlus8), server == TServer::AnswersFromOtherAddress}};
    };
}

class IPv6NetworkTest : public ::testing::TestWithParam<IPv6Case> {};

TEST_P(IPv6NetworkTest, OneRequestToTheAddressTheRuleNames)
{
    SKIP_OUTSIDE_IPV6_NETWORK();
    const auto& c = GetParam();
    TLoopbackResponder ipv6(ScriptOf(c.ipv6), 0, WithZone(c.ipv6Server, c.zoneByNumber), "2001:db8::2");
    std::unique_ptr<TLoopbackResponder> ipv4;
    if (c.ipv4 != TServer::None)
        ipv4 = std::make_unique<TLoopbackResponder>(ScriptOf(c.ipv4), ipv6.PortNumber());

    TRecordingSocketLibrary record;
    if (c.outcome == TOutcome::SentInPart)
        record.FakeSends(20, 0);
    TSNTPSend client;
    client.ServerHost = WithZone(c.host, c.zoneByNumber);
    client.ServerPort = ipv6.Port();
    if (EndsWithPort(c.host)) {
        client.ServerHost += ipv6.Port();
        client.ServerPort = "ntp";
    }
    client.TimeoutMs = c.timeoutMs;
    const auto start = std::chrono::steady_clock::now();
    const bool accepted = client.RequestTime();
    const auto waited = std::chrono::steady_clock::now() - start;

    const bool answered = c.outcome == TOutcome::OverIPv6 || c.outcome == TOutcome::OverIPv4;
    EXPECT_EQ(accepted, answered) << c.what << ": socket error " << client.Socket->LastError();
    if (c.outcome == TOutcome::SentInPart) {
        EXPECT_EQ(client.Socket->LastError(), TBlockSocket::PartialSendError) << c.what;
    }
    if (accepted) {
        EXPECT_EQ(client.Reply.TransmitSeconds, HostToNet32(NoonAtUtcPlus8)) << c.what;
    }
    EXPECT_EQ(record.Sends, std::vector<int>{48}) << "exactly one request leaves: " << c.what;
    std::vector<TFamily> connects;
    for (const auto& connect : record.Connects)
        connects.push_back(connect.Address.Family);
    EXPECT_EQ(connects, c.connects) << c.what;

    const auto timeout = std::chrono::milliseconds(c.timeoutMs);
    if (c.outcome == TOutcome::TimedOut) {
        EXPECT_TRUE(EndedAtTheDeadline(waited, timeout)) << c.what;
    } else {
        EXPECT_LT(waited, timeout - 500ms) << c.what;
    }
    // The request arrived where the last connect pointed, and nowhere else: a server that
    // was sent nothing has counted nothing by now, as the one request has long been
    // answered or waited out. A request sent in part arrived nowhere.
    const bool overIPv6 = c.connects.back() == TFamily::IPv6;
    if (c.outcome == TOutcome::SentInPart) {
        EXPECT_EQ(ipv6.Requests(), 0) << c.what;
        if (ipv4) {
            EXPECT_EQ(ipv4->Requests(), 0) << c.what;
        }
        return;
    }
    if (overIPv6) {
        EXPECT_TRUE(ipv6.WaitForAnswered(1)) << c.what;
    } else {
        EXPECT_EQ(ipv6.Requests(), 0) << "a request went over IPv6: " << c.what;
    }
    if (ipv4 && overIPv6) {
        EXPECT_EQ(ipv4->Requests(), 0) << c.what;
    } else if (ipv4) {
        EXPECT_TRUE(ipv4->WaitForAnswered(1)) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, IPv6NetworkTest, ::testing::ValuesIn(IPv6Cases), CaseName());

// The socket is made for the family of each address asked, and back.
TEST(IPv6Network, OneObjectAsksOverIPv6ThenIPv4ThenIPv6)
{
    SKIP_OUTSIDE_IPV6_NETWORK();
    TLoopbackResponder ipv6(ScriptOf(TServer::Answers), 0, "::1");
    TLoopbackResponder ipv4(ScriptOf(TServer::Answers));
    TSNTPSend client;
    client.TimeoutMs = 1500;
    for (const auto* server : {&ipv6, &ipv4, &ipv6}) {
        client.ServerHost = server == &ipv6 ? "::1" : "127.0.0.1";
        client.ServerPort = server->Port();
        EXPECT_TRUE(client.RequestTime()) << client.ServerHost;
    }
    EXPECT_TRUE(ipv6.WaitForAnswered(2));
    EXPECT_TRUE(ipv4.WaitForAnswered(1));
}

} // namespace
