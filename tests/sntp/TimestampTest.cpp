#include "ByteOrder.h"
#include "SNTPsend.h"

#include <gtest/gtest.h>

namespace {

struct TimestampCase {
    const char* what;
    std::uint32_t seconds; // host order
    std::uint32_t fraction;
    TDayTime expected;
};

class TimestampToDayTimeTest : public ::testing::TestWithParam<TimestampCase> {};

TEST_P(TimestampToDayTimeTest, ConvertsExactly)
{
    const auto& c = GetParam();
    EXPECT_EQ(TimestampToDayTime(HostToNet32(c.seconds), HostToNet32(c.fraction)), c.expected) << c.what;
}

constexpr std::uint32_t Wrap = 0; // 2036-02-07 06:28:16 UTC after the counter wraps
constexpr double DaysAtWrap = 4294967296.0 / 86400.0 + 2.0;

INSTANTIATE_TEST_SUITE_P(
    Table, TimestampToDayTimeTest,
    ::testing::Values(
        TimestampCase{"first second with the top bit set: 1968-01-20 03:14:08", 0x80000000u, 0,
                      EncodeDayTime(1968, 1, 20, 3, 14, 8)},
        TimestampCase{"midnight gives a whole day count: 2026-12-15", 4'006'281'600u, 0, EncodeDayTime(2026, 12, 15)},
        TimestampCase{"last second before the wrap", 0xFFFFFFFFu, 0, EncodeDayTime(2036, 2, 7, 6, 28, 15)},
        TimestampCase{"the wrap counts from 2036, not 1900", Wrap, 0, DaysAtWrap},
        TimestampCase{"after the wrap: 2040-01-01", 123'010'304u, 0, EncodeDayTime(2040, 1, 1)},
        TimestampCase{"top bit of the fraction alone is 500 ms", 0x80000000u, 0x80000000u,
                      (2147483648.0 + 0.5) / 86400.0 + 2.0},
        TimestampCase{"all fraction bits are 999 ms, never the next second", 0x80000000u, 0xFFFFFFFFu,
                      (2147483648.0 + 0.999) / 86400.0 + 2.0},
        TimestampCase{"below a thousandth of a second is 0 ms", 0x80000000u, 4'294'967u, 2147483648.0 / 86400.0 + 2.0},
        TimestampCase{"one thousandth exactly is 1 ms", 0x80000000u, 4'294'968u,
                      (2147483648.0 + 0.001) / 86400.0 + 2.0}));

} // namespace
