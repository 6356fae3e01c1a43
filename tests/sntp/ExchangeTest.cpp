#include "ByteOrder.h"
#include "CaseName.h"
#include "LoopbackResponder.h"
#include "MissingSocketLibrary.h"
#include "SNTPsend.h"

#include <gtest/gtest.h>

#include <ostream>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstring>

namespace {

using namespace std::chrono_literals;

// Noon at UTC+8 and one minute later.
constexpr std::uint32_t FirstTime = NoonAtUtcPlus8;
constexpr std::uint32_t SecondTime = FirstTime + 60;

TDayTime DayTimeOf(std::uint32_t ntpSeconds)
{
    return TimestampToDayTime(HostToNet32(ntpSeconds), 0);
}

TNtpPacket PacketOf(const TBytes& bytes)
{
    TNtpPacket packet;
    std::memcpy(&packet, bytes.data(), sizeof packet);
    return packet;
}

TBytes BytesOf(const TNtpPacket& packet)
{
    TBytes bytes(sizeof packet);
    std::memcpy(bytes.data(), &packet, sizeof packet);
    return bytes;
}

// Edits a good reply to the request into the case's datagram.
TBytes Edited(const TBytes& request, void (*edit)(TNtpPacket&))
{
    TNtpPacket reply = PacketOf(ServerReply(request, SecondTime));
    edit(reply);
    return BytesOf(reply);
}

struct ExchangeCase {
    const char* what;
    std::vector<TScriptedDatagram> (*answer)(const TBytes& request);
    bool accepted;
};

void PrintTo(const ExchangeCase& c, std::ostream* out)
{
    *out << c.what;
}

const ExchangeCase ExchangeCases[] = {
    {"48-byte reply", [](const TBytes& r) { return std::vector<TScriptedDatagram>{{ServerReply(r, SecondTime)}}; },
     true},
    {"68 bytes: the authenticator after 48 is ignored",
     [](const TBytes& r) {
         TBytes reply = ServerReply(r, SecondTime);
         reply.resize(68, 0xA5);
         return std::vector<TScriptedDatagram>{{reply}};
     },
     true},
    {"47 bytes",
     [](const TBytes& r) {
         TBytes reply = ServerReply(r, SecondTime);
         reply.resize(47);
         return std::vector<TScriptedDatagram>{{reply}};
     },
     false},
    {"empty datagram", [](const TBytes&) { return std::vector<TScriptedDatagram>{{TBytes{}}}; }, false},
    {"no answer", [](const TBytes&) { return std::vector<TScriptedDatagram>{}; }, false},
    {"Kiss-o'-Death: stratum 0, transmit copied from the request",
     [](const TBytes& r) {
         return std::vector<TScriptedDatagram>{{Edited(r, [](TNtpPacket& p) {
             p.Stratum = 0;
             p.TransmitSeconds = p.OriginateSeconds;
             p.TransmitFraction = p.OriginateFraction;
         })}};
     },
     false},
    {"unsynchronised server: leap indicator 3",
     [](const TBytes& r) {
         return std::vector<TScriptedDatagram>{{Edited(r, [](TNtpPacket& p) { p.LiVnMode |= 0xC0; })}};
     },
     false},
    {"leap indicator 1 (a leap second today) is a good answer",
     [](const TBytes& r) {
         return std::vector<TScriptedDatagram>{{Edited(r, [](TNtpPacket& p) { p.LiVnMode |= 0x40; })}};
     },
     true},
    {"stratum 16",
     [](const TBytes& r) { return std::vector<TScriptedDatagram>{{Edited(r, [](TNtpPacket& p) { p.Stratum = 16; })}}; },
     false},
    {"stratum 15 is a good answer",
     [](const TBytes& r) { return std::vector<TScriptedDatagram>{{Edited(r, [](TNtpPacket& p) { p.Stratum = 15; })}}; },
     true},
    {"zero transmit timestamp",
     [](const TBytes& r) {
         return std::vector<TScriptedDatagram>{
             {Edited(r, [](TNtpPacket& p) { p.TransmitSeconds = p.TransmitFraction = 0; })}};
     },
     false},
    {"originate does not echo the request",
     [](const TBytes& r) {
         return std::vector<TScriptedDatagram>{{Edited(r, [](TNtpPacket& p) { p.OriginateFraction ^= 1; })}};
     },
     false},
    {"reply from another port is dropped by the connected socket",
     [](const TBytes& r) {
         return std::vector<TScriptedDatagram>{{ServerReply(r, SecondTime), true}};
     },
     false},
};

class ExchangeTest : public ::testing::TestWithParam<ExchangeCase> {};

// Every case follows a good exchange, so that a failure can be seen to keep its result.
TEST_P(ExchangeTest, AcceptsOnlyUsableRepliesAndKeepsTheLastOnFailure)
{
    const auto& c = GetParam();
    TLoopbackResponder server([&](const TBytes& request, int number) {
        return number == 0 ? std::vector<TScriptedDatagram>{{ServerReply(request, FirstTime)}} : c.answer(request);
    });
    TSNTPSend client;
    client.ServerHost = "127.0.0.1";
    client.ServerPort = server.Port();
    client.TimeoutMs = 300;
    ASSERT_TRUE(client.RequestTime());
    const TNtpPacket firstReply = client.Reply;
    ASSERT_EQ(client.ServerTime, DayTimeOf(FirstTime));

    EXPECT_EQ(client.RequestTime(), c.accepted) << c.what;
    if (c.accepted) {
        EXPECT_EQ(client.ServerTime, DayTimeOf(SecondTime)) << c.what;
    } else {
        EXPECT_EQ(client.ServerTime, DayTimeOf(FirstTime)) << c.what;
        EXPECT_EQ(BytesOf(client.Reply), BytesOf(firstReply)) << c.what;
    }
    EXPECT_TRUE(server.WaitForAnswered(2)) << "one request per call: " << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, ExchangeTest, ::testing::ValuesIn(ExchangeCases), CaseName());

TEST(Exchange, RequestIsTheClientHeaderAndARandomNonce)
{
    TLoopbackResponder server(
        [](const TBytes& r, int) { return std::vector<TScriptedDatagram>{{ServerReply(r, FirstTime)}}; });
    TSNTPSend client;
    client.ServerHost = "127.0.0.1";
    client.ServerPort = server.Port();
    ASSERT_TRUE(client.RequestTime());
    const TBytes first = server.LastRequest();
    ASSERT_TRUE(client.RequestTime());
    const TBytes second = server.LastRequest();

    ASSERT_EQ(first.size(), 48u);
    EXPECT_EQ(first[0], 0x1B);
    EXPECT_EQ(TBytes(first.begin() + 1, first.begin() + 40), TBytes(39, 0));
    EXPECT_NE(TBytes(first.begin() + 40, first.end()), TBytes(second.begin() + 40, second.end()))
        << "each request carries a fresh transmit timestamp";
}

TEST(Exchange, NoAnswerEndsWhenTheWaitRunsOut)
{
    TLoopbackResponder server([](const TBytes&, int) { return std::vector<TScriptedDatagram>{}; });
    TSNTPSend client;
    client.ServerHost = "127.0.0.1";
    client.ServerPort = server.Port();
    client.TimeoutMs = 300;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.RequestTime());
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 250ms);
    EXPECT_LT(waited, 3s);
}

TEST(Exchange, StaleReplyQueuedBeforeTheNextCallIsNotTaken)
{
    TLoopbackResponder server([](const TBytes& r, int number) {
        if (number == 0) // the reply and a late duplicate of it
            return std::vector<TScriptedDatagram>{{ServerReply(r, FirstTime)}, {ServerReply(r, FirstTime)}};
        return std::vector<TScriptedDatagram>{{ServerReply(r, SecondTime)}};
    });
    TSNTPSend client;
    client.ServerHost = "127.0.0.1";
    client.ServerPort = server.Port();
    ASSERT_TRUE(client.RequestTime());
    ASSERT_TRUE(server.WaitForAnswered(1));

    ASSERT_TRUE(client.RequestTime());
    EXPECT_EQ(client.ServerTime, DayTimeOf(SecondTime));
}

struct AddressCase {
    const char* host;
    bool reachesServer;
};

void PrintTo(const AddressCase& c, std::ostream* out)
{
    *out << c.host;
}

class AddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressTest, HostTextIsUsedAsGiven)
{
    const auto& c = GetParam();
    TLoopbackResponder server(
        [](const TBytes& r, int) { return std::vector<TScriptedDatagram>{{ServerReply(r, FirstTime)}}; });
    TSNTPSend client;
    client.ServerHost = c.host;
    client.ServerPort = server.Port();
    client.TimeoutMs = 300;
    EXPECT_EQ(client.RequestTime(), c.reachesServer) << c.host;
    if (c.reachesServer)
        EXPECT_TRUE(server.WaitForAnswered(1)) << c.host;
    else
        EXPECT_EQ(server.Requests(), 0) << c.host;
}

INSTANTIATE_TEST_SUITE_P(Table, AddressTest,
                         ::testing::Values(AddressCase{"127.0.0.1", true}, AddressCase{"localhost", true},
                                           // The broadcast address needs a socket option the
                                           // client never sets, so nothing leaves.
                                           AddressCase{"255.255.255.255", false}),
                         CaseName());

// Reusing an object after a success must not reach the earlier server through the
// socket's old peer when the new one cannot be connected.
TEST(Exchange, PeerThatCannotBeConnectedFailsOnAReusedObject)
{
    TLoopbackResponder server(
        [](const TBytes& r, int) { return std::vector<TScriptedDatagram>{{ServerReply(r, FirstTime)}}; });
    TSNTPSend client;
    client.ServerHost = "127.0.0.1";
    client.ServerPort = server.Port();
    client.TimeoutMs = 300;
    ASSERT_TRUE(client.RequestTime());
    ASSERT_TRUE(server.WaitForAnswered(1));

    client.ServerHost = "255.255.255.255";
    EXPECT_FALSE(client.RequestTime());
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(client.ServerTime, DayTimeOf(FirstTime));
}

#ifndef _WIN32
// With no socket to be had the object still comes into being, and every call fails at once
// instead of waiting for an answer that cannot come.
TEST(Exchange, NoSocketToBeHadFailsWithoutWaiting)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' type checks need free descriptors of their own";
#endif
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // The lowest free descriptor number as the limit: the next socket() fails (EMFILE).
    const int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);

    TSNTPSend client;
    client.ServerHost = "127.0.0.1";
    client.ServerPort = "12345";
    const auto start = std::chrono::steady_clock::now();
    const bool answered = client.RequestTime();
    const auto waited = std::chrono::steady_clock::now() - start;
    setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_FALSE(answered);
    EXPECT_LT(waited, 2s) << "TimeoutMs is 5 s; without a socket nothing is waited for";
}
#endif

TEST(Exchange, ClosedPortFails)
{
    TSNTPSend client;
    client.ServerHost = "127.0.0.1";
    client.ServerPort = std::to_string(FreeUdpPort());
    client.TimeoutMs = 300;
    EXPECT_FALSE(client.RequestTime());
}

TEST(Exchange, ServiceThatIsNeitherKnownNorANumberGivesPortZeroAndFails)
{
    TSNTPSend client;
    client.ServerHost = "127.0.0.1";
    client.ServerPort = "no-such-service";
    client.TimeoutMs = 300;
    EXPECT_FALSE(client.RequestTime());
}

TEST(Exchange, MissingSocketLibraryFailsConstruction)
{
    TMissingSocketLibrary missing;
    try {
        TSNTPSend client;
        ADD_FAILURE() << "constructed without a socket library";
    } catch (const ESocketError& error) {
        EXPECT_STREQ(error.what(), "Error loading Winsock DLL!");
        EXPECT_EQ(error.ErrorCode(), 0);
    }
}

} // namespace
