// sntp-query as scripts use it: its output line and its exit status.

#include "ChronyServer.h"
#include "LoopbackResponder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <regex>
#include <string>

namespace {

struct TRun {
    int Status = -1;
    std::string Output; // standard output only
};

TRun RunQuery(const std::string& arguments)
{
    TRun run;
    FILE* pipe = popen((std::string(SNTP_QUERY) + " " + arguments + " 2>/dev/null").c_str(), "r");
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        run.Output += buffer;
    const int status = pipe ? pclose(pipe) : -1;
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(SntpQuery, PrintsTheServerTimeInUtc)
{
    if (TChronyServer::Binary().empty())
        GTEST_SKIP() << "NTPCLOCK_CHRONYD names no chronyd (scripts/test.sh sets it)";
    const std::uint16_t port = FreeUdpPort();
    TChronyServer server(port, true);
    const std::time_t before = std::time(nullptr);
    const TRun run = RunQuery("127.0.0.1 " + std::to_string(port));
    ASSERT_EQ(run.Status, 0);

    std::smatch field;
    ASSERT_TRUE(
        std::regex_match(run.Output, field, std::regex(R"((\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d)\.\d{3}\n)")))
        << run.Output;
    std::tm utc{};
    utc.tm_year = std::stoi(field[1]) - 1900;
    utc.tm_mon = std::stoi(field[2]) - 1;
    utc.tm_mday = std::stoi(field[3]);
    utc.tm_hour = std::stoi(field[4]);
    utc.tm_min = std::stoi(field[5]);
    utc.tm_sec = std::stoi(field[6]);
    const std::time_t shown = timegm(&utc);
    EXPECT_GE(shown, before - 1);
    EXPECT_LE(shown, std::time(nullptr) + 1);
}

TEST(SntpQuery, ExitStatusTellsFailureAndMisuse)
{
    EXPECT_EQ(RunQuery("127.0.0.1 " + std::to_string(FreeUdpPort())).Status, 1);
    EXPECT_EQ(RunQuery("").Status, 2);
    EXPECT_EQ(RunQuery("a b c").Status, 2);
}

} // namespace
