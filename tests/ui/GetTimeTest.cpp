// The Get-time command end to end. It asks the "ntp" service, so its exchanges run in a
// private network namespace where the test can serve on port 123.

#include "GetTime.h"
#include "ByteOrder.h"
#include "CaseName.h"
#include "FailingRandomSource.h"
#include "LoopbackResponder.h"
#include "MissingSocketLibrary.h"
#include "PrivateNetwork.h"
#include "RecordingSocketLibrary.h"
#include "SNTPsend.h"
#include "WindowTexts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// From the wire to the label: a transmit timestamp as the client decodes it, shown at
// UTC+8. 2026-03-04 16:00:00 UTC is midnight of 2026-03-05 at UTC+8.
struct ServerTimeCase {
    const char* what;
    std::uint32_t fraction; // of the second below
    int secondsFromUtc1600; // seconds after 2026-03-04 16:00:00 UTC
    TRegionalSettings settings;
    const char* expected;
};

constexpr std::uint32_t Utc1600 = 3'981'628'800u; // 2026-03-04 16:00:00 UTC as NTP seconds

TRegionalSettings TwentyFourHour()
{
    return {.ShortDatePattern = "yyyy/mm/dd", .TwelveHourClock = false, .LeadingZeroOnHour = true};
}

class ServerTimeTextTest : public ::testing::TestWithParam<ServerTimeCase> {};

TEST_P(ServerTimeTextTest, ShowsTheTimeAtUtcPlus8)
{
    const auto& c = GetParam();
    const TDayTime serverTime = TimestampToDayTime(
        HostToNet32(Utc1600 + static_cast<std::uint32_t>(c.secondsFromUtc1600)), HostToNet32(c.fraction));
    EXPECT_EQ(ServerTimeText(serverTime, c.settings), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServerTimeTextTest,
    ::testing::Values(
        ServerTimeCase{"16:00:00.000 UTC is midnight: the next day's date alone", 0, 0, {}, "3/5/26"},
        ServerTimeCase{"16:00:00.400 UTC: milliseconds do not make a time part", 0x66666667u, 0, {}, "3/5/26"},
        ServerTimeCase{"15:59:59.999 UTC is 23:59:59 of the same day", 0xFFFFFFFFu, -1, TwentyFourHour(),
                       "2026/03/04 23:59:59"},
        ServerTimeCase{"16:30 UTC is 12:30 with the morning designator", 0, 1800, {}, "3/5/26 12:30:00 am"},
        ServerTimeCase{
            "04:30 UTC is 12:30 with the afternoon designator", 0, 12 * 3600 + 1800, {}, "3/5/26 12:30:00 pm"},
        ServerTimeCase{"2019-04-30 16:00 UTC: the Japanese era changes at midnight UTC+8",
                       0,
                       -216'000'000,
                       {.ShortDatePattern = "gg e/m/d", .Calendar = TCalendar::JapaneseEra},
                       "令和 1/5/1"}),
    CaseName());

TEST(PrivateNetwork, CommandShowsServerTimeAtUtcPlus8ThenAFailureReplacesIt)
{
    SKIP_OUTSIDE_PRIVATE_NETWORK();
    TLoopbackResponder server(
        [](const TBytes& request, int number) {
            TBytes reply = ServerReply(request, NoonAtUtcPlus8);
            if (number > 0)
                reply[1] = 0; // stratum 0, an answer without a usable time: failure without waiting out the 5 s
            return std::vector<TScriptedDatagram>{{reply}};
        },
        123);
    TWindowTexts window{"127.0.0.1"};
    TRegionalSettings settings;
    Button1Click(window.Source(), window.Sink(), settings);
    EXPECT_EQ(window.Label2, "12/15/26 12:00:00 pm");

    Button1Click(window.Source(), window.Sink(), settings);
    EXPECT_EQ(window.Label2, "連不上主機!");
    EXPECT_TRUE(server.WaitForAnswered(2));
}

TEST(PrivateNetwork, CommandUsesTheSettingsInForce)
{
    SKIP_OUTSIDE_PRIVATE_NETWORK();
    TLoopbackResponder server(
        [](const TBytes& request, int) {
            return std::vector<TScriptedDatagram>{{ServerReply(request, NoonAtUtcPlus8)}};
        },
        123);
    TWindowTexts window{"localhost"};
    TRegionalSettings settings;
    settings.ShortDatePattern = "yyyy-mm-dd";
    settings.TwelveHourClock = false;
    settings.LeadingZeroOnHour = true;
    Button1Click(window.Source(), window.Sink(), settings);
    EXPECT_EQ(window.Label2, "2026-12-15 12:00:00");
}

// The server name goes to the lookup exactly as typed: neither the empty text nor a padded
// address reaches the server.
TEST(PrivateNetwork, CommandPassesTheNameAsTyped)
{
    SKIP_OUTSIDE_PRIVATE_NETWORK();
    TLoopbackResponder server(
        [](const TBytes& request, int) {
            return std::vector<TScriptedDatagram>{{ServerReply(request, NoonAtUtcPlus8)}};
        },
        123);
    for (const char* typed : {"", " 127.0.0.1 "}) {
        TWindowTexts window{typed};
        Button1Click(window.Source(), window.Sink(), TRegionalSettings{});
        EXPECT_EQ(window.Label2, "連不上主機!") << '"' << typed << '"';
    }
    EXPECT_EQ(server.Requests(), 0);
}

// Without a nonce no request can be made: the press shows the failure text, and no error
// reaches the window's error box.
TEST(GetTime, RandomSourceThatFailsShowsTheFailureText)
{
    TFailingRandomSource failing;
    TWindowTexts window{"127.0.0.1", "12/15/26 12:00:00 pm"};
    EXPECT_NO_THROW(Button1Click(window.Source(), window.Sink(), TRegionalSettings{}));
    EXPECT_EQ(window.Label2, "連不上主機!");
}

// The failure texts of "nts://" servers, exactly as the user reads them: a malformed text
// ends at once, with nothing sent.
TEST(GetTime, MalformedNtsTextShowsItsReasonAndSendsNothing)
{
    TRecordingSocketLibrary recorder;
    for (const char* typed : {"nts://", "NTS://host:", "nts://host:ntp", "nts://host:0", "nts://host:65536",
                              "nts://[::1", "nts://[::1]:"}) {
        TWindowTexts window{typed};
        Button1Click(window.Source(), window.Sink(), TRegionalSettings{});
        EXPECT_EQ(window.Label2, "連不上主機!（NTS 位址格式錯誤）") << typed;
    }
    EXPECT_TRUE(recorder.Connects.empty());
    EXPECT_TRUE(recorder.Sends.empty());
}

// A well-formed "nts://" text never falls back to plain SNTP: where the key exchange
// cannot be had (a refused connection on Linux, no NTS at all in the Windows program), the
// press ends with that reason and no datagram leaves.
TEST(GetTime, NtsServerWithoutKeyExchangeShowsItsReasonAndSendsNothing)
{
    TRecordingSocketLibrary recorder;
    TWindowTexts window{"nts://127.0.0.1:1"};
    Button1Click(window.Source(), window.Sink(), TRegionalSettings{});
#ifdef _WIN32
    EXPECT_EQ(window.Label2, "連不上主機!（此版本不支援 NTS）");
#else
    EXPECT_EQ(window.Label2, "連不上主機!（伺服器不提供 NTS）");
#endif
    EXPECT_TRUE(recorder.Sends.empty());
}

TEST(GetTime, NtsReasonsAndMarkerAsTheUserReadsThem)
{
    EXPECT_EQ(NtsFailureText(TNtsOutcome::Untrusted), "連不上主機!（憑證不受信任或與主機名稱不符）");
    EXPECT_EQ(NtsFailureText(TNtsOutcome::NoAuthenticatedAnswer), "連不上主機!（沒有收到經驗證的回應）");
    EXPECT_STREQ(NtsMarker, "（NTS 已驗證）");
}

TEST(GetTime, MissingSocketLibraryLeavesTheLabelAndRaises)
{
    TMissingSocketLibrary missing;
    TWindowTexts window{"127.0.0.1", "12/15/26 12:00:00 pm"};
    EXPECT_THROW(Button1Click(window.Source(), window.Sink(), TRegionalSettings{}), ESocketError);
    EXPECT_EQ(window.Label2, "12/15/26 12:00:00 pm");
    EXPECT_EQ(window.Reads, 0);
}

} // namespace
