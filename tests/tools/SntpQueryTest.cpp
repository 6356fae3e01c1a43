// sntp-query as scripts use it: its output line and its exit status.

#include "ChronyServer.h"
#include "IPv6Network.h"
#include "LoopbackResponder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

struct TRun {
    int Status = -1;
    std::string Output; // standard output, and standard error where asked for
};

TRun RunQuery(const std::string& arguments, const char* errors = "2>/dev/null")
{
    TRun run;
    FILE* pipe = popen((std::string(SNTP_QUERY) + " " + arguments + " " + errors).c_str(), "r");
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        run.Output += buffer;
    const int status = pipe ? pclose(pipe) : -1;
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(SntpQuery, PrintsTheServerTimeInUtc)
{
    SKIP_WITHOUT_CHRONYD();
    const std::uint16_t port = FreeUdpPort();
    TChronyServer server(port, true);
    const std::time_t before = std::time(nullptr);
    const TRun run = RunQuery("127.0.0.1 " + std::to_string(port));
    ASSERT_EQ(run.Status, 0);

    // YYYY-MM-DD hh:mm:ss.zzz and a newline.
    std::tm utc{};
    int milliseconds = 0;
    char end = 0;
    ASSERT_EQ(run.Output.size(), 24u) << run.Output;
    ASSERT_EQ(std::sscanf(run.Output.c_str(), "%4d-%2d-%2d %2d:%2d:%2d.%3d%c", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                          &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &milliseconds, &end),
              8)
        << run.Output;
    ASSERT_EQ(end, '\n');
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    const std::time_t shown = timegm(&utc);
    EXPECT_GE(shown, before - 1);
    EXPECT_LE(shown, std::time(nullptr) + 1);
}

// The exchange as the tool shows it: stray datagrams before the answer are passed over, and
// an answer that is not a server's is a failure.
TEST(SntpQuery, WaitsPastStrayDatagramsAndRefusesAnAnswerNotFromAServer)
{
    TLoopbackResponder server([](const TBytes& request, int number) {
        TBytes answer = ServerReply(request, NoonAtUtcPlus8);
        if (number == 0) {
            TBytes stray = answer;
            stray[31] ^= 1; // its originate timestamp echoes some other request
            return std::vector<TScriptedDatagram>{
                {TBytes(20, 0)}, {stray}, {answer, false, std::chrono::milliseconds(50)}};
        }
        answer[0] = 0x1B; // client mode
        return std::vector<TScriptedDatagram>{{answer}};
    });
    const TRun run = RunQuery("127.0.0.1 " + server.Port());
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Output, "2026-12-15 04:00:00.000\n");
    EXPECT_EQ(RunQuery("127.0.0.1 " + server.Port()).Status, 1);
}

TEST(SntpQuery, ExitStatusTellsFailureAndMisuse)
{
    EXPECT_EQ(RunQuery("127.0.0.1 " + std::to_string(FreeUdpPort())).Status, 1);
    EXPECT_EQ(RunQuery("").Status, 2);
    EXPECT_EQ(RunQuery("a b c").Status, 2);
}

// The tool takes a server as the window does: an IPv6 address in brackets, a name with
// only an IPv6 address, and a name whose IPv4 address has no route here.
// An nts:// server: a malformed address fails with the phrase scripts look for, and
// nothing more; a port argument beside it is misuse, as the address carries its own.
TEST(SntpQuery, NtsAddressFailuresSayWhy)
{
    for (const char* address : {"nts://", "NTS://host:", "nts://host:0", "nts://[::1"}) {
        const TRun run = RunQuery(std::string("'") + address + "'", "2>&1");
        EXPECT_EQ(run.Status, 1) << address;
        EXPECT_EQ(run.Output.rfind("sntp-query: malformed nts:// address", 0), 0u) << run.Output;
        EXPECT_EQ(std::count(run.Output.begin(), run.Output.end(), '\n'), 1) << run.Output;
    }
    EXPECT_EQ(RunQuery("nts://127.0.0.1 123").Status, 2);
    const TRun refused = RunQuery("nts://127.0.0.1:1", "2>&1");
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Output, "sntp-query: server offers no NTS: nts://127.0.0.1:1\n");
}

TEST(IPv6Network, SntpQueryAsksOverIPv6)
{
    SKIP_OUTSIDE_IPV6_NETWORK();
    const auto answer = [](const TBytes& r, int) {
        return std::vector<TScriptedDatagram>{{ServerReply(r, NoonAtUtcPlus8)}};
    };
    TLoopbackResponder loopback(answer, 0, "::1");
    TLoopbackResponder global(answer, 0, "2001:db8::1");
    const std::pair<const char*, const TLoopbackResponder*> cases[] = {
        {"[::1]", &loopback}, {"only-ipv6.test", &global}, {"ipv4-unreachable.test", &global}};
    for (const auto& [host, server] : cases) {
        const TRun run = RunQuery(std::string(host) + " " + server->Port());
        EXPECT_EQ(run.Status, 0) << host;
        EXPECT_EQ(run.Output, "2026-12-15 04:00:00.000\n") << host;
    }
    EXPECT_TRUE(loopback.WaitForAnswered(1));
    EXPECT_TRUE(global.WaitForAnswered(2));
}

} // namespace
