// sntp-query asked for nts://HOST[:PORT] in the NTS test network (scripts/nts-net.sh): a
// real chronyd with NTS on loopback, the client's own trust store and resolver pointed at
// the tests' CA and names. What a script sees: the time and status 0 only for an
// authenticated answer, otherwise status 1 and the reason on stderr; and that nothing goes
// out over plain NTP for an nts:// text.

#include "CaseName.h"
#include "ChronyServer.h"
#include "DeadlineBounds.h"
#include "LoopbackResponder.h"
#include "NtsNetwork.h"
#include "OnPathNtsServer.h"
#include "ProgramRun.h"
#include "SilentListener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

// Time enough for the key exchange's 5 s and the reply's 5 s on a loaded 2-core machine;
// a run still going then has hung.
constexpr auto RunLimit = 30s;

TProgramRun Query(const std::vector<std::string>& arguments)
{
    return RunProgram(SNTP_QUERY, arguments, RunLimit);
}

// Whether a run printed the time as sntp-query does ("YYYY-MM-DD hh:mm:ss.zzz") and that
// time is the machine's, which chronyd serves, within a second either way.
::testing::AssertionResult PrintsTheMachineTime(const TProgramRun& run, std::time_t before)
{
    std::tm utc{};
    int milliseconds = 0;
    char end = 0;
    if (run.Output.size() != 24 ||
        std::sscanf(run.Output.c_str(), "%4d-%2d-%2d %2d:%2d:%2d.%3d%c", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                    &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &milliseconds, &end) != 8 ||
        end != '\n')
        return ::testing::AssertionFailure() << "printed \"" << run.Output << "\", stderr \"" << run.Errors << "\"";
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    const std::time_t shown = timegm(&utc);
    if (shown < before - 1 || shown > std::time(nullptr) + 1)
        return ::testing::AssertionFailure() << "printed " << run.Output << " away from the machine's clock";
    return ::testing::AssertionSuccess();
}

// Whether a run failed as the tool states a reason: status 1, nothing on stdout, and one
// line on stderr that starts with "sntp-query: " and holds `phrase`.
::testing::AssertionResult FailsWith(const TProgramRun& run, const char* phrase)
{
    const std::string& errors = run.Errors;
    if (run.Status != 1 || !run.Output.empty() || errors.rfind("sntp-query: ", 0) != 0 ||
        errors.find('\n') != errors.size() - 1 || errors.find(phrase) == std::string::npos)
        return ::testing::AssertionFailure()
               << "status " << run.Status << ", stdout \"" << run.Output << "\", stderr \"" << run.Errors
               << "\", not a failure with \"" << phrase << "\"";
    return ::testing::AssertionSuccess();
}

// What answers the key exchange.
enum class TKeyExchange { Chronyd, ChronydOnIPv6, Silent, Nobody };

struct KeyExchangeCase {
    const char* what;
    const char* text;
    TKeyExchange server;
    const char* certificate = "nts.test";
    std::uint16_t keyExchangePort = 4460;
    std::uint16_t ntpPort = 123;
    // The reason expected on stderr; none: an authenticated time.
    const char* phrase = nullptr;
};

constexpr const char* Untrusted = "certificate not trusted or not matching";
constexpr const char* NoNts = "server offers no NTS";

const KeyExchangeCase KeyExchangeCases[] = {
    {"name on the default key exchange port", "nts://nts.test", TKeyExchange::Chronyd},
    {"scheme in capitals and a key exchange port", "NTS://nts.test:4461", TKeyExchange::Chronyd, "nts.test", 4461},
    {"IPv4 address checked against the certificate's address entry", "nts://127.0.0.1", TKeyExchange::Chronyd},
    {"bracketed IPv6 address checked against the certificate's address entry", "nts://[::1]:4460",
     TKeyExchange::ChronydOnIPv6},
    {"Port record followed to NTP on 11123, nothing to 123", "nts://nts.test", TKeyExchange::Chronyd, "nts.test", 4460,
     11123},
    {"certificate signed by itself", "nts://nts.test", TKeyExchange::Chronyd, "self-signed", 4460, 11123, Untrusted},
    {"certificate for another name", "nts://nts.test", TKeyExchange::Chronyd, "other.test", 4460, 11123, Untrusted},
    {"name the certificate does not carry, on the right server", "nts://other.test", TKeyExchange::Chronyd, "nts.test",
     4460, 11123, Untrusted},
    {"key exchange refused, a plain NTP server on 123", "nts://nts.test", TKeyExchange::Nobody, "nts.test", 4460, 11123,
     NoNts},
};

class KeyExchangeNtsNetworkTest : public ::testing::TestWithParam<KeyExchangeCase> {};

TEST_P(KeyExchangeNtsNetworkTest, AuthenticatedTimeOrTheReason)
{
    SKIP_OUTSIDE_NTS_NETWORK();
    SKIP_WITHOUT_CHRONYD();
    const auto& c = GetParam();
    TNtsService nts = NtsServiceWith(c.certificate);
    nts.KeyExchangePort = c.keyExchangePort;
    std::unique_ptr<TChronyServer> chronyd;
    if (c.server == TKeyExchange::Chronyd || c.server == TKeyExchange::ChronydOnIPv6)
        chronyd = std::make_unique<TChronyServer>(c.ntpPort, true,
                                                  c.server == TKeyExchange::Chronyd ? "127.0.0.1" : "::1", nts);
    // A plain NTP server where a client that fell back to plain NTP would ask: it must hear
    // nothing.
    std::optional<TLoopbackResponder> plain;
    if (c.ntpPort != 123)
        plain.emplace(
            [](const TBytes& r, int) { return std::vector<TScriptedDatagram>{{ServerReply(r, NoonAtUtcPlus8)}}; }, 123);

    const std::time_t before = std::time(nullptr);
    const TProgramRun run = Query({c.text});
    if (c.phrase) {
        EXPECT_TRUE(FailsWith(run, c.phrase)) << c.what;
        // Refused, untrusted or not matching: it ends without waiting.
        EXPECT_LT(run.Took, 3s) << c.what;
    } else {
        EXPECT_EQ(run.Status, 0) << c.what << ": " << run.Errors;
        EXPECT_TRUE(PrintsTheMachineTime(run, before)) << c.what;
    }
    if (plain) {
        EXPECT_EQ(plain->Requests(), 0) << "a request went to the plain NTP port: " << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, KeyExchangeNtsNetworkTest, ::testing::ValuesIn(KeyExchangeCases), CaseName());

// A key exchange server that takes the connection and never answers: the tool gives up at
// the 5 s that the key exchange may take, and asks nobody over plain NTP.
TEST(KeyExchangeNtsNetwork, SilentKeyExchangeEndsAfterFiveSeconds)
{
    SKIP_OUTSIDE_NTS_NETWORK();
    TSilentListener silent(4460);
    TLoopbackResponder plain(
        [](const TBytes& r, int) { return std::vector<TScriptedDatagram>{{ServerReply(r, NoonAtUtcPlus8)}}; }, 123);
    const TProgramRun run = Query({"nts://nts.test"});
    EXPECT_TRUE(FailsWith(run, NoNts));
    EXPECT_TRUE(EndedAtTheDeadline(run.Took, 5000ms));
    EXPECT_EQ(silent.Connections(), 1);
    EXPECT_EQ(silent.Error(), 0) << std::strerror(silent.Error());
    EXPECT_EQ(plain.Requests(), 0);
}

// Texts that start like an nts:// address and are none: they end at once, and nothing is
// sent, neither to the key exchange port nor over NTP.
TEST(KeyExchangeNtsNetwork, MalformedTextsEndAtOnceAndSendNothing)
{
    SKIP_OUTSIDE_NTS_NETWORK();
    TSilentListener keyExchange(4460);
    TLoopbackResponder plain(
        [](const TBytes& r, int) { return std::vector<TScriptedDatagram>{{ServerReply(r, NoonAtUtcPlus8)}}; }, 123);
    for (const char* text : {"nts://", "nts://nts.test:", "nts://nts.test:ntp", "nts://nts.test:0",
                             "nts://nts.test:65536", "nts://nts.test:99999999999", "nts://[::1", "nts://[::1:4460"}) {
        const TProgramRun run = Query({text});
        EXPECT_TRUE(FailsWith(run, "malformed nts:// address")) << text;
        EXPECT_LT(run.Took, 3s) << text;
    }
    EXPECT_EQ(Query({"nts://nts.test", "4460"}).Status, 2) << "a port after an nts:// address is misuse";
    EXPECT_EQ(keyExchange.Connections(), 0);
    EXPECT_EQ(keyExchange.Error(), 0) << std::strerror(keyExchange.Error());
    EXPECT_EQ(plain.Requests(), 0);
}

// An attacker on the path between the tool and chronyd's NTP port (TOnPathNtsServer).
struct OnPathCase {
    const char* what;
    TTamper tamper;
    const char* ntpServer = "ntp.nts.test";
};

const OnPathCase OnPathCases[] = {
    {"untouched, Server record naming a name", TTamper::None},
    {"untouched, Server record naming an address", TTamper::None, "127.0.0.2"},
    {"transmit time one second off", TTamper::FlipTransmitBit},
    {"one bit of the authenticator flipped", TTamper::FlipAuthenticatorBit},
    {"extension fields stripped", TTamper::StripExtensionFields},
    {"earlier reply replayed", TTamper::ReplayEarlierReply},
    {"reply dropped", TTamper::DropReply},
    {"cookie spoilt, the server's NTS NAK", TTamper::FlipCookieBit},
};

class OnPathNtsNetworkTest : public ::testing::TestWithParam<OnPathCase> {};

TEST_P(OnPathNtsNetworkTest, OnlyAnUntouchedExchangeGivesTheTime)
{
    SKIP_OUTSIDE_NTS_NETWORK();
    SKIP_WITHOUT_CHRONYD();
    const auto& c = GetParam();
    TOnPathNtsServer server(c.tamper, c.ntpServer);
    const TNtpRelay& relay = server.Relay();

    const std::time_t before = std::time(nullptr);
    TProgramRun run = Query({"nts://nts.test"});
    int requests = 1;
    if (c.tamper == TTamper::ReplayEarlierReply) {
        // The first exchange passes and gives the reply to replay.
        EXPECT_TRUE(PrintsTheMachineTime(run, before)) << c.what;
        run = Query({"nts://nts.test"});
        ++requests;
    }
    if (c.tamper == TTamper::None) {
        EXPECT_EQ(run.Status, 0) << c.what << ": " << run.Errors;
        EXPECT_TRUE(PrintsTheMachineTime(run, before)) << c.what;
    } else {
        EXPECT_TRUE(FailsWith(run, "no authenticated answer")) << c.what;
        EXPECT_EQ(relay.Tampered(), 1) << c.what;
    }
    if (c.tamper == TTamper::DropReply) {
        EXPECT_TRUE(EndedAtTheDeadline(run.Took, 5000ms)) << c.what;
    }
    EXPECT_EQ(relay.Requests(), requests) << "one request an exchange, through the relay: " << c.what;
    EXPECT_EQ(relay.Error(), 0) << c.what << ": the relay failed: " << std::strerror(relay.Error());
}

INSTANTIATE_TEST_SUITE_P(Table, OnPathNtsNetworkTest, ::testing::ValuesIn(OnPathCases), CaseName());

} // namespace
