// The Get-time command end to end. It asks the "ntp" service, so its exchanges run in a
// private network namespace where the test can serve on port 123.

#include "GetTime.h"
#include "LoopbackResponder.h"
#include "MissingSocketLibrary.h"
#include "PrivateNetwork.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 2026-12-15 04:00:00 UTC, that is noon at UTC+8.
constexpr std::uint32_t NoonAtUtcPlus8 = 4'006'296'000u;

// The command's two ends: what the edit box holds and what the label shows.
struct TWindowTexts {
    std::string Edit1;
    std::string Label2 = "未連接!";
    int Reads = 0;

    TTextSource Source()
    {
        return [this] {
            ++Reads;
            return Edit1;
        };
    }
    TTextSink Sink()
    {
        return [this](const std::string& text) { Label2 = text; };
    }
};

TEST(PrivateNetwork, CommandShowsServerTimeAtUtcPlus8ThenAFailureReplacesIt)
{
    SKIP_OUTSIDE_PRIVATE_NETWORK();
    TLoopbackResponder server(
        [](const TBytes& request, int number) {
            TBytes reply = ServerReply(request, NoonAtUtcPlus8);
            if (number > 0)
                reply.resize(47); // a short answer: failure without waiting out the 5 s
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

TEST(GetTime, MissingSocketLibraryLeavesTheLabelAndRaises)
{
    TMissingSocketLibrary missing;
    TWindowTexts window{"127.0.0.1", "12/15/26 12:00:00 pm"};
    EXPECT_THROW(Button1Click(window.Source(), window.Sink(), TRegionalSettings{}), ESocketError);
    EXPECT_EQ(window.Label2, "12/15/26 12:00:00 pm");
    EXPECT_EQ(window.Reads, 0);
}

} // namespace
