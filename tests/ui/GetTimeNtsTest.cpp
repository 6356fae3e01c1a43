// The Get-time command with an nts:// text, in the NTS test network (scripts/nts-net.sh):
// a real chronyd with NTS on loopback, met through the client's own trust store and
// resolver. What the label shows: the time with the marker, or the failure text with the
// reason.

#include "CaseName.h"
#include "ChronyServer.h"
#include "GetTime.h"
#include "LoopbackResponder.h"
#include "NtsNetwork.h"
#include "OnPathNtsServer.h"
#include "WindowTexts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

namespace {

// An nts:// text answered with authenticated time: the time at UTC+8 in the settings in
// force, the machine's as chronyd serves it, and the marker that says it was authenticated.
TEST(GetTimeNtsNetwork, AuthenticatedTimeIsShownWithTheMarker)
{
    SKIP_OUTSIDE_NTS_NETWORK();
    SKIP_WITHOUT_CHRONYD();
    TChronyServer chronyd(123, true, "127.0.0.1", NtsServiceWith("nts.test"));
    TWindowTexts window{"nts://nts.test"};
    TRegionalSettings settings;
    settings.ShortDatePattern = "yyyy-mm-dd";
    settings.TwelveHourClock = false;
    settings.LeadingZeroOnHour = true;
    const std::time_t before = std::time(nullptr);
    Button1Click(window.Source(), window.Sink(), settings);

    const std::string marker = "（NTS 已驗證）";
    ASSERT_GT(window.Label2.size(), marker.size()) << window.Label2;
    EXPECT_EQ(window.Label2.substr(window.Label2.size() - marker.size()), marker) << window.Label2;
    std::tm shown{};
    int length = 0;
    ASSERT_EQ(std::sscanf(window.Label2.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &shown.tm_year, &shown.tm_mon,
                          &shown.tm_mday, &shown.tm_hour, &shown.tm_min, &shown.tm_sec, &length),
              6)
        << window.Label2;
    EXPECT_EQ(static_cast<std::size_t>(length), window.Label2.size() - marker.size()) << window.Label2;
    shown.tm_year -= 1900;
    shown.tm_mon -= 1;
    const std::time_t utc = timegm(&shown) - 8 * 3600;
    EXPECT_GE(utc, before - 1) << window.Label2;
    EXPECT_LE(utc, std::time(nullptr) + 1) << window.Label2;
}

// What stands where an nts:// press found no authenticated time: the failure text and the
// reason a user can act on.
enum class TNtsServer { Nobody, SelfSigned, DroppingRelay };

struct NtsFailureCase {
    const char* what;
    const char* typed;
    TNtsServer server;
    const char* expected;
};

const NtsFailureCase NtsFailureCases[] = {
    {"port over 65535", "nts://nts.test:65536", TNtsServer::Nobody, "連不上主機!（NTS 位址格式錯誤）"},
    {"certificate signed by itself", "nts://nts.test", TNtsServer::SelfSigned,
     "連不上主機!（憑證不受信任或與主機名稱不符）"},
    {"key exchange refused", "nts://nts.test", TNtsServer::Nobody, "連不上主機!（伺服器不提供 NTS）"},
    {"reply dropped on the path", "nts://nts.test", TNtsServer::DroppingRelay, "連不上主機!（沒有收到經驗證的回應）"},
};

class GetTimeNtsNetworkTest : public ::testing::TestWithParam<NtsFailureCase> {};

TEST_P(GetTimeNtsNetworkTest, FailureTextWithTheReason)
{
    SKIP_OUTSIDE_NTS_NETWORK();
    SKIP_WITHOUT_CHRONYD();
    const auto& c = GetParam();
    std::unique_ptr<TChronyServer> chronyd;
    std::unique_ptr<TOnPathNtsServer> relayed;
    if (c.server == TNtsServer::SelfSigned)
        chronyd = std::make_unique<TChronyServer>(11123, true, "127.0.0.1", NtsServiceWith("self-signed"));
    else if (c.server == TNtsServer::DroppingRelay)
        relayed = std::make_unique<TOnPathNtsServer>(TTamper::DropReply);
    // Where a press that fell back to plain NTP would ask.
    TLoopbackResponder plain([](const TBytes& request,
                                int) { return std::vector<TScriptedDatagram>{{ServerReply(request, NoonAtUtcPlus8)}}; },
                             123);
    TWindowTexts window{c.typed, "12/15/26 12:00:00 pm"};
    Button1Click(window.Source(), window.Sink(), TRegionalSettings{});
    EXPECT_EQ(window.Label2, c.expected) << c.what;
    EXPECT_EQ(plain.Requests(), 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, GetTimeNtsNetworkTest, ::testing::ValuesIn(NtsFailureCases), CaseName());

} // namespace
