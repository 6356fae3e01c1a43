#include "ByteOrder.h"
#include "CaseName.h"
#include "SNTPsend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

// Found by argument lookup from inside GoogleTest, so outside the anonymous namespace.
static std::ostream& operator<<(std::ostream& out, const TDayTimeParts& p)
{
    return out << p.Year << '-' << p.Month << '-' << p.Day << ' ' << p.Hour << ':' << p.Minute << ':' << p.Second << '.'
               << p.Millisecond;
}

static bool operator==(const TDayTimeParts& a, const TDayTimeParts& b)
{
    return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day && a.Hour == b.Hour && a.Minute == b.Minute &&
           a.Second == b.Second && a.Millisecond == b.Millisecond;
}

namespace {

struct TimestampCase {
    const char* what;
    std::uint32_t seconds; // host order
    std::uint32_t fraction;
    TDayTimeParts expected; // UTC; DayOfWeek is not compared
};

class TimestampToDayTimeTest : public ::testing::TestWithParam<TimestampCase> {};

TEST_P(TimestampToDayTimeTest, ConvertsToTheMillisecond)
{
    const auto& c = GetParam();
    TDayTimeParts parts;
    ASSERT_TRUE(DecodeDayTime(TimestampToDayTime(HostToNet32(c.seconds), HostToNet32(c.fraction)), parts)) << c.what;
    EXPECT_EQ(parts, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimestampToDayTimeTest,
    ::testing::Values(
        TimestampCase{"first second with the top bit set", 0x80000000u, 0, {1968, 1, 20, 0, 3, 14, 8, 0}},
        TimestampCase{"a date of today", 4'006'296'000u, 0, {2026, 12, 15, 0, 4, 0, 0, 0}},
        TimestampCase{"last second before the counter wraps", 0xFFFFFFFFu, 0, {2036, 2, 7, 0, 6, 28, 15, 0}},
        TimestampCase{"the wrap counts from 2036, not from 1900", 0, 0, {2036, 2, 7, 0, 6, 28, 16, 0}},
        TimestampCase{"after the wrap", 123'010'304u, 0, {2040, 1, 1, 0, 0, 0, 0, 0}},
        TimestampCase{
            "the last second before the top bit clears again", 0x7FFFFFFFu, 0, {2104, 2, 26, 0, 9, 42, 23, 0}},
        TimestampCase{
            "the top bit of the fraction alone is 500 ms", 0x80000000u, 0x80000000u, {1968, 1, 20, 0, 3, 14, 8, 500}},
        TimestampCase{"all fraction bits are 999 ms, never the next second",
                      0x80000000u,
                      0xFFFFFFFFu,
                      {1968, 1, 20, 0, 3, 14, 8, 999}},
        TimestampCase{"below a thousandth of a second is 0 ms", 0x80000000u, 4'294'967u, {1968, 1, 20, 0, 3, 14, 8, 0}},
        TimestampCase{"one thousandth exactly is 1 ms", 0x80000000u, 4'294'968u, {1968, 1, 20, 0, 3, 14, 8, 1}}),
    CaseName());

TEST(TimestampToDayTime, MidnightIsAWholeDayCount)
{
    // 2026-12-15 00:00:00 UTC: 46371 days after 1899-12-30.
    const TDayTime midnight = TimestampToDayTime(HostToNet32(4'006'281'600u), 0);
    EXPECT_EQ(midnight, 46371.0);
    EXPECT_EQ(midnight, std::floor(midnight));
}

} // namespace
