#include "ByteOrder.h"
#include "CaseName.h"
#include "DeadlineBounds.h"
#include "FailingRandomSource.h"
#include "LoopbackResponder.h"
#include "MissingSocketLibrary.h"
#include "RandomSource.h"
#include "RecordingSocketLibrary.h"
#include "SNTPsend.h"
#include "SteppingTickCounter.h"

#include <gtest/gtest.h>

#include <ostream>

#ifndef _WIN32
#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>

namespace {

using namespace std::chrono_literals;

// Noon at UTC+8 and one minute later.
constexpr std::uint32_t FirstTime = NoonAtUtcPlus8;
constexpr std::uint32_t SecondTime = FirstTime + 60;

TDayTime DayTimeOf(std::uint32_t ntpSeconds)
{
    return TimestampToDayTime(HostToNet32(ntpSeconds), 0);
}

// A client of the loopback server, with the default time limit.
TSNTPSend ClientOf(const TLoopbackResponder& server)
{
    TSNTPSend client;
    client.ServerHost = "127.0.0.1";
    client.ServerPort = server.Port();
    return client;
}

// A call timed to show that it does not wait must not be the process's first draw from the
// random source: loading the source's provider, once a process, takes an emulated Wine
// on a loaded machine as long as the bound.
void LoadRandomSource()
{
    unsigned char nonce[8];
    int error = 0;
    ASSERT_TRUE(FillRandom(nonce, sizeof nonce, error)) << "the random source failed with " << error;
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

// How an exchange ends: with the answer, with an answer refused at once, or when the wait
// runs out.
enum class TOutcome { Accepted, Refused, TimedOut };

using TAnswer = std::vector<TScriptedDatagram> (*)(const TBytes& request);

// Long enough that a wait cut short by a stray datagram shows; the stray datagrams come
// well inside it.
constexpr int CaseTimeoutMs = 1500;

struct ExchangeCase {
    const char* what;
    TAnswer answer;
    TOutcome outcome;
    int timeoutMs = CaseTimeoutMs;
};

// The good reply, cut to `size` bytes or padded to it with bytes of 0xA5, as an
// authenticator after the message would be.
TBytes ResizedReply(const TBytes& request, std::size_t size)
{
    TBytes reply = ServerReply(request, SecondTime);
    reply.resize(size, 0xA5);
    return reply;
}

// A datagram that does not echo the request: a late answer to an earlier one.
TBytes Stray(const TBytes& request)
{
    return Edited(request, [](TNtpPacket& p) { p.OriginateFraction ^= 1; });
}

constexpr auto StrayLead = 50ms;

// The answer, sent a little after the datagrams before it.
TScriptedDatagram LateAnswer(const TBytes& request)
{
    return {ServerReply(request, SecondTime), false, StrayLead};
}

const ExchangeCase ExchangeCases[] = {
    {"48-byte reply", [](const TBytes& r) { return std::vector<TScriptedDatagram>{{ServerReply(r, SecondTime)}}; },
     TOutcome::Accepted},
    {"68 bytes: the authenticator after 48 is ignored",
     [](const TBytes& r) { return std::vector<TScriptedDatagram>{{ResizedReply(r, 68)}}; }, TOutcome::Accepted},
    {"47 bytes", [](const TBytes& r) { return std::vector<TScriptedDatagram>{{ResizedReply(r, 47)}}; },
     TOutcome::TimedOut},
    {"empty datagram", [](const TBytes&) { return std::vector<TScriptedDatagram>{{TBytes{}}}; }, TOutcome::TimedOut},
    {"no answer", [](const TBytes&) { return std::vector<TScriptedDatagram>{}; }, TOutcome::TimedOut},
    {"a stray datagram, then the answer",
     [](const TBytes& r) {
         return std::vector<TScriptedDatagram>{{Stray(r)}, LateAnswer(r)};
     },
     TOutcome::Accepted},
    {"a 20-byte datagram, then the answer",
     [](const TBytes& r) {
         return std::vector<TScriptedDatagram>{{ResizedReply(r, 20)}, LateAnswer(r)};
     },
     TOutcome::Accepted},
    {"an empty datagram, then the answer",
     [](const TBytes& r) {
         return std::vector<TScriptedDatagram>{{TBytes{}}, LateAnswer(r)};
     },
     TOutcome::Accepted},
    {"a flood of stray datagrams, then the answer",
     [](const TBytes& r) {
         // As many as any receive buffer holds while the client reads, so that none is lost
         // and the answer after them is not lost either.
         std::vector<TScriptedDatagram> flood(100, {Stray(r)});
         flood.push_back(LateAnswer(r));
         return flood;
     },
     // Reading a hundred datagrams may take long on a loaded or emulated machine; the
     // answer only has to come before a wait that is plainly longer than that.
     TOutcome::Accepted, 5000},
    {"Kiss-o'-Death: stratum 0, transmit copied from the request",
     [](const TBytes& r) {
         return std::vector<TScriptedDatagram>{{Edited(r, [](TNtpPacket& p) {
             p.Stratum = 0;
             p.TransmitSeconds = p.OriginateSeconds;
             p.TransmitFraction = p.OriginateFraction;
         })}};
     },
     TOutcome::Refused},
    {"an unusable answer ends the exchange though a good one follows",
     [](const TBytes& r) {
         return std::vector<TScriptedDatagram>{{Edited(r, [](TNtpPacket& p) { p.Stratum = 0; })}, LateAnswer(r)};
     },
     TOutcome::Refused},
    {"unsynchronised server: leap indicator 3",
     [](const TBytes& r) {
         return std::vector<TScriptedDatagram>{{Edited(r, [](TNtpPacket& p) { p.LiVnMode |= 0xC0; })}};
     },
     TOutcome::Refused},
    {"leap indicator 1 (a leap second today) is a good answer",
     [](const TBytes& r) {
         return std::vector<TScriptedDatagram>{{Edited(r, [](TNtpPacket& p) { p.LiVnMode |= 0x40; })}};
     },
     TOutcome::Accepted},
    {"client mode (3)",
     [](const TBytes& r) {
         return std::vector<TScriptedDatagram>{{Edited(r, [](TNtpPacket& p) { p.LiVnMode = 0x1B; })}};
     },
     TOutcome::Refused},
    {"broadcast mode (5)",
     [](const TBytes& r) {
         return std::vector<TScriptedDatagram>{{Edited(r, [](TNtpPacket& p) { p.LiVnMode = 0x1D; })}};
     },
     TOutcome::Refused},
    {"version 4 server mode is a good answer",
     [](const TBytes& r) {
         return std::vector<TScriptedDatagram>{{Edited(r, [](TNtpPacket& p) { p.LiVnMode = 0x24; })}};
     },
     TOutcome::Accepted},
    {"stratum 16",
     [](const TBytes& r) { return std::vector<TScriptedDatagram>{{Edited(r, [](TNtpPacket& p) { p.Stratum = 16; })}}; },
     TOutcome::Refused},
    {"stratum 15 is a good answer",
     [](const TBytes& r) { return std::vector<TScriptedDatagram>{{Edited(r, [](TNtpPacket& p) { p.Stratum = 15; })}}; },
     TOutcome::Accepted},
    {"zero transmit timestamp",
     [](const TBytes& r) {
         return std::vector<TScriptedDatagram>{
             {Edited(r, [](TNtpPacket& p) { p.TransmitSeconds = p.TransmitFraction = 0; })}};
     },
     TOutcome::Refused},
    {"originate does not echo the request", [](const TBytes& r) { return std::vector<TScriptedDatagram>{{Stray(r)}}; },
     TOutcome::TimedOut},
    // A wait that started again after each stray would end 2000 ms after the last one.
    {"strays at 300 and 1800 ms and no answer end the wait at 2000 ms",
     [](const TBytes& r) {
         return std::vector<TScriptedDatagram>{{Stray(r), false, 300ms}, {Stray(r), false, 1500ms}};
     },
     TOutcome::TimedOut, 2000},
    {"reply from another port is dropped by the connected socket",
     [](const TBytes& r) {
         return std::vector<TScriptedDatagram>{{ServerReply(r, SecondTime), true}};
     },
     TOutcome::TimedOut},
};

class ExchangeTest : public ::testing::TestWithParam<ExchangeCase> {};

// Every case follows a good exchange, so that a failure can be seen to keep its result.
TEST_P(ExchangeTest, WaitsForTheAnswerAndAcceptsOnlyAUsableOne)
{
    const auto& c = GetParam();
    TLoopbackResponder server([&](const TBytes& request, int number) {
        return number == 0 ? std::vector<TScriptedDatagram>{{ServerReply(request, FirstTime)}} : c.answer(request);
    });
    TRecordingSocketLibrary record;
    TSNTPSend client = ClientOf(server);
    client.TimeoutMs = c.timeoutMs;
    ASSERT_TRUE(client.RequestTime());
    const TNtpPacket firstReply = client.Reply;
    ASSERT_EQ(client.ServerTime, DayTimeOf(FirstTime));

    const auto start = std::chrono::steady_clock::now();
    const bool accepted = client.RequestTime();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(accepted, c.outcome == TOutcome::Accepted) << c.what;
    if (accepted) {
        EXPECT_EQ(client.ServerTime, DayTimeOf(SecondTime)) << c.what;
    } else {
        EXPECT_EQ(client.ServerTime, DayTimeOf(FirstTime)) << c.what;
        EXPECT_EQ(BytesOf(client.Reply), BytesOf(firstReply)) << c.what;
    }
    // Nothing but the wait running out takes the whole time, and it takes all of it and
    // no more.
    const auto timeout = std::chrono::milliseconds(c.timeoutMs);
    if (c.outcome == TOutcome::TimedOut) {
        EXPECT_TRUE(EndedAtTheDeadline(waited, timeout)) << c.what;
    } else {
        EXPECT_LT(waited, timeout - 500ms) << c.what;
    }
    EXPECT_EQ(record.Sends, (std::vector<int>{48, 48})) << "one request per call: " << c.what;

    // The waits after the request: each one for what is left of the one deadline, never
    // for no time at all (a busy loop), never longer than the one before.
    const std::vector<int> waits(record.Waits.begin() + static_cast<std::ptrdiff_t>(record.WaitsBeforeLastSend),
                                 record.Waits.end());
    ASSERT_FALSE(waits.empty()) << c.what;
    EXPECT_LE(waits.front(), c.timeoutMs) << c.what;
    const auto none = std::find(waits.begin(), waits.end(), 0);
    EXPECT_TRUE(none == waits.end()) << "wait " << none - waits.begin() << " of " << waits.size()
                                     << " was for no time at all: " << c.what;
    const auto longer = std::adjacent_find(waits.begin(), waits.end(), std::less<int>());
    EXPECT_TRUE(longer == waits.end()) << "wait " << longer - waits.begin() + 1 << " of " << waits.size()
                                       << " was longer than the one before: " << c.what;
    EXPECT_TRUE(server.WaitForAnswered(2)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, ExchangeTest, ::testing::ValuesIn(ExchangeCases), CaseName());

TEST(Exchange, RequestIsTheClientHeaderAndARandomNonce)
{
    TLoopbackResponder server(
        [](const TBytes& r, int) { return std::vector<TScriptedDatagram>{{ServerReply(r, FirstTime)}}; });
    TSNTPSend client = ClientOf(server);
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
    TSNTPSend client = ClientOf(server);
    client.TimeoutMs = 300;
    LoadRandomSource();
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
    TSNTPSend client = ClientOf(server);
    ASSERT_TRUE(client.RequestTime());
    ASSERT_TRUE(server.WaitForAnswered(1));

    ASSERT_TRUE(client.RequestTime());
    EXPECT_EQ(client.ServerTime, DayTimeOf(SecondTime));
}

struct AddressCase {
    // A host ending in ":" has the server's port appended, the service then being "ntp".
    std::string host;
    bool reachesServer;
};

void PrintTo(const AddressCase& c, std::ostream* out)
{
    *out << c.host << (c.host.back() == ':' ? "PORT" : "");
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
    if (c.host.back() == ':') {
        client.ServerHost += server.Port();
        client.ServerPort = "ntp";
    }
    client.TimeoutMs = 300;
    EXPECT_EQ(client.RequestTime(), c.reachesServer) << c.host;
    if (c.reachesServer)
        EXPECT_TRUE(server.WaitForAnswered(1)) << c.host;
    else
        EXPECT_EQ(server.Requests(), 0) << c.host;
}

INSTANTIATE_TEST_SUITE_P(Table, AddressTest,
                         ::testing::Values(AddressCase{"127.0.0.1", true}, AddressCase{"localhost", true},
                                           // The forms that Windows' inet_addr reads as 127.0.0.1 too.
                                           AddressCase{"127.1", true}, AddressCase{"0177.0.0.1", true},
                                           AddressCase{"0x7f.0.0.1", true},
                                           // The broadcast address needs a socket option the client never sets,
                                           // so nothing leaves.
                                           AddressCase{"255.255.255.255", false},
                                           // Cut at the NUL, the text would name the server.
                                           AddressCase{std::string("127.0.0.1\0.example", 18), false},
                                           // The port after the host replaces the service.
                                           AddressCase{"127.0.0.1:", true}, AddressCase{"localhost:", true},
                                           AddressCase{"127.0.0.1:0", false}, AddressCase{"127.0.0.1:65536", false},
                                           // Asked over IPv4, which the server listens on.
                                           AddressCase{"::ffff:127.0.0.1", true},
                                           AddressCase{"[::ffff:127.0.0.1]:", true}),
                         CaseName());

// Reusing an object after a success must not reach the earlier server through the
// socket's old peer when the new one cannot be connected.
TEST(Exchange, PeerThatCannotBeConnectedFailsOnAReusedObject)
{
    TLoopbackResponder server(
        [](const TBytes& r, int) { return std::vector<TScriptedDatagram>{{ServerReply(r, FirstTime)}}; });
    TSNTPSend client = ClientOf(server);
    client.TimeoutMs = 300;
    ASSERT_TRUE(client.RequestTime());
    ASSERT_TRUE(server.WaitForAnswered(1));

    client.ServerHost = "255.255.255.255";
    EXPECT_FALSE(client.RequestTime());
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(client.ServerTime, DayTimeOf(FirstTime));
}

#ifndef _WIN32
// With no socket to be had the object still comes into being; a call fails at once with
// that cause instead of waiting for an answer that cannot come, and once descriptors are
// free again the same object works.
TEST(Exchange, NoSocketToBeHadFailsWithoutWaitingAndLaterCallsRecover)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' type checks need free descriptors of their own";
#endif
    TLoopbackResponder server(
        [](const TBytes& r, int) { return std::vector<TScriptedDatagram>{{ServerReply(r, FirstTime)}}; });
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // The lowest free descriptor number as the limit: the next socket() fails (EMFILE).
    const int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);

    TSNTPSend client = ClientOf(server);
    const auto start = std::chrono::steady_clock::now();
    const bool answered = client.RequestTime();
    const auto waited = std::chrono::steady_clock::now() - start;
    const int error = client.Socket->LastError();
    setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_FALSE(answered);
    EXPECT_LT(waited, 2s) << "TimeoutMs is 5 s; without a socket nothing is waited for";
    EXPECT_EQ(error, EMFILE) << "the cause, not a later call's complaint about a missing socket";
    EXPECT_TRUE(client.RequestTime());
    EXPECT_EQ(client.ServerTime, DayTimeOf(FirstTime));
}
#endif

// A firewall's drop rule refuses the send (EPERM) on the client's own machine; the socket
// library stands in for it, with an error code of its own choosing.
TEST(Exchange, SendThatFailsEndsTheExchangeAtOnceKeepingItsCause)
{
    constexpr int RefusedByFirewall = 10013;
    TLoopbackResponder server(
        [](const TBytes& r, int) { return std::vector<TScriptedDatagram>{{ServerReply(r, FirstTime)}}; });
    TRecordingSocketLibrary record;
    TSNTPSend client = ClientOf(server);
    record.FakeSends(-1, RefusedByFirewall);

    LoadRandomSource();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.RequestTime());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "TimeoutMs is 5 s; nothing left to wait for";
    EXPECT_EQ(client.Socket->LastError(), RefusedByFirewall);
    EXPECT_EQ(record.Sends, std::vector<int>{48});
    EXPECT_EQ(server.Requests(), 0);
}

// What is queued before a request is drained, but a flood still arriving does not hold the
// caller: the request leaves, and is answered, long before the flood ends.
TEST(Exchange, FloodStillArrivingBeforeTheRequestDoesNotHoldIt)
{
    constexpr auto Flood = 4s;
    TLoopbackResponder server(
        [](const TBytes& r, int) { return std::vector<TScriptedDatagram>{{ServerReply(r, FirstTime)}}; });
    TRecordingSocketLibrary record;
    TSNTPSend client = ClientOf(server);
    LoadRandomSource();
    record.FloodWaitsForNoTime(Flood);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(client.RequestTime());
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GT(record.FloodReceived, 0) << "the flood was not drained at all";
    EXPECT_LT(waited, Flood / 2) << "the drain went on while the flood did";
    EXPECT_EQ(record.Sends, std::vector<int>{48});
}

TEST(Exchange, SendThatHandsOverPartOfTheRequestEndsTheExchangeAtOnce)
{
    TRecordingSocketLibrary record;
    TSNTPSend client;
    client.ServerHost = "127.0.0.1";
    client.ServerPort = std::to_string(FreeUdpPort());
    record.FakeSends(20, 0);

    LoadRandomSource();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.RequestTime());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "TimeoutMs is 5 s; nothing left to wait for";
    EXPECT_EQ(client.Socket->LastError(), TBlockSocket::PartialSendError) << "the part sent is a failure of its own";
    EXPECT_EQ(record.Sends, std::vector<int>{48});
}

// Wine does not pass a port's refusal on to a Windows program's socket, which then waits
// out its time; Windows itself reports it (WSAECONNRESET), as POSIX systems do.
#ifdef _WIN32
constexpr bool RefusalReported = false;
#else
constexpr bool RefusalReported = true;
#endif

// The port the system reports as closed: the request leaves for it, and the refusal that
// comes back ends the exchange long before the wait would.
TEST(Exchange, ClosedPortFailsAtOnce)
{
    const std::uint16_t port = FreeUdpPort();
    TRecordingSocketLibrary record;
    TSNTPSend client;
    client.ServerHost = "127.0.0.1";
    client.ServerPort = std::to_string(port);
    client.TimeoutMs = RefusalReported ? 5000 : 300;

    LoadRandomSource();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.RequestTime());
    if (RefusalReported) {
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "TimeoutMs is 5 s; the refusal ends it sooner";
        EXPECT_NE(client.Socket->LastError(), 0) << "the refusal is kept";
    }
    ASSERT_EQ(record.Connects.size(), 1u);
    EXPECT_EQ(record.Connects[0].Address, TSocketAddress::IPv4(HostToNet32(0x7F000001)));
    EXPECT_EQ(record.Connects[0].Port, HostToNet16(port));
    EXPECT_EQ(record.Sends, std::vector<int>{48});
}

struct PortZeroCase {
    const char* what;
    std::string service;
};

class PortZeroTest : public ::testing::TestWithParam<PortZeroCase> {};

// A service that names no port leaves port 0, where no server can be: the socket is asked
// for exactly that and refuses it, so nothing is sent and nothing waited for.
TEST_P(PortZeroTest, ServiceThatNamesNoPortIsRefusedAtOnce)
{
    const auto& c = GetParam();
    TRecordingSocketLibrary record;
    TSNTPSend client;
    client.ServerHost = "127.0.0.1";
    client.ServerPort = c.service;
    LoadRandomSource();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.RequestTime());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "TimeoutMs is 5 s; port 0 is refused before any wait";
    EXPECT_NE(client.Socket->LastError(), 0) << "the refusal is kept";
    ASSERT_EQ(record.Connects.size(), 1u);
    EXPECT_EQ(record.Connects[0].Address, TSocketAddress::IPv4(HostToNet32(0x7F000001)));
    EXPECT_EQ(record.Connects[0].Port, 0);
    EXPECT_TRUE(record.Sends.empty());
    EXPECT_TRUE(record.Waits.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, PortZeroTest,
                         ::testing::Values(PortZeroCase{"a name the service database lacks", "no-such-service"},
                                           PortZeroCase{"a number past the last port", "65536"},
                                           PortZeroCase{"port 0 as a number", "0"}, PortZeroCase{"the empty text", ""},
                                           // Cut at the NUL, the text would name the NTP port.
                                           PortZeroCase{"ntp with a NUL and more after it", std::string("ntp\0x", 5)}),
                         CaseName());

// No system's random source fails on demand; without a nonce there is no request, so the
// call ends before any lookup, keeps the source's cause and raises nothing, and the next
// call, with the source working again, succeeds.
TEST(Exchange, RandomSourceThatFailsEndsTheCallBeforeAnyNetworkWork)
{
    TLoopbackResponder server(
        [](const TBytes& r, int) { return std::vector<TScriptedDatagram>{{ServerReply(r, FirstTime)}}; });
    TRecordingSocketLibrary record;
    TSNTPSend client = ClientOf(server);
    {
        TFailingRandomSource failing;
        bool answered = true;
        EXPECT_NO_THROW(answered = client.RequestTime());
        EXPECT_FALSE(answered);
        EXPECT_EQ(client.NonceError, TFailingRandomSource::Error);
    }
    EXPECT_TRUE(record.Connects.empty());
    EXPECT_TRUE(record.Sends.empty());
    EXPECT_EQ(client.ServerTime, 0.0);

    EXPECT_TRUE(client.RequestTime());
    EXPECT_EQ(client.NonceError, 0);
    EXPECT_EQ(client.ServerTime, DayTimeOf(FirstTime));
}

// The deadline reads a tick counter that steps while the client waits: the server, as it
// receives the request, has it step 250 ms later, long after the client has set its
// deadline, and long before a stray wakes the wait to read the counter again. Whatever the
// counter does, the wait never outlasts the one deadline after the request.
struct ClockCase {
    const char* what;
    std::uint32_t start; // the counter's first reading
    std::uint32_t step;  // added 250 ms after the server has the request (modulo 2^32)
    bool endsAtDeadline; // or at the first stray after the step
};

class ClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockTest, WaitEndsAtTheOneDeadlineWhateverTheCounterDoes)
{
    constexpr int TimeoutMs = 2000;
    constexpr auto FirstStray = 500ms;
    const auto& c = GetParam();
    TLoopbackResponder server([](const TBytes& r, int number) {
        if (number == 0)
            return std::vector<TScriptedDatagram>{{ServerReply(r, FirstTime)}};
        TSteppingTickCounter::StepSoon(250ms);
        return std::vector<TScriptedDatagram>{{Stray(r), false, FirstStray}, {Stray(r), false, 300ms}};
    });
    TSNTPSend client = ClientOf(server);
    client.TimeoutMs = TimeoutMs;
    // A first exchange, so that nothing the process does only once (loading the random
    // source's provider takes Wine half a second) lands between the counter's start and
    // the request.
    ASSERT_TRUE(client.RequestTime());

    TSteppingTickCounter counter(c.start, c.step);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.RequestTime());
    const auto waited = std::chrono::steady_clock::now() - start;
    if (c.endsAtDeadline) {
        EXPECT_TRUE(EndedAtTheDeadline(waited, std::chrono::milliseconds(TimeoutMs))) << c.what;
    } else {
        EXPECT_GE(waited, FirstStray - 50ms) << "ended before the first stray after the step: " << c.what;
        EXPECT_LT(waited, std::chrono::milliseconds(TimeoutMs) - 300ms) << "went on after the step: " << c.what;
    }
    EXPECT_TRUE(server.WaitForAnswered(2)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, ClockTest,
                         ::testing::Values(ClockCase{"steady counter", 1'000'000, 0, true},
                                           ClockCase{"counter wraps past 2^32 during the wait", 0xFFFFFFFFu - 250, 0,
                                                     true},
                                           ClockCase{"counter passes 2^31 during the wait", 0x7FFFFFFFu - 250, 0, true},
                                           // A machine that slept: the deadline has long passed.
                                           ClockCase{"counter steps 10 s forward", 1'000'000, 10'000, false},
                                           // Read as a step of nearly 49.7 days forward: the wait ends rather than
                                           // lasting 10 s more.
                                           ClockCase{"counter steps 10 s back", 1'000'000, 0u - 10'000u, false}),
                         CaseName());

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
