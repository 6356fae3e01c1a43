#include "DayTime.h"

#include <cmath>

namespace {

constexpr std::int64_t MsPerDay = 86'400'000;
// 1899-12-30 counted in days from 1970-01-01.
constexpr std::int64_t DayTimeEpochFromUnix = -25'569;

// Days from 1970-01-01 to a proleptic Gregorian date (Howard Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, TDayTimeParts& parts)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    parts.Year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
    parts.Month = static_cast<int>(m);
    parts.Day = static_cast<int>(d);
}

} // namespace

bool DecodeDayTime(TDayTime value, TDayTimeParts& parts)
{
    // Checked before rounding so that the conversion to an integer below is defined.
    if (!(value >= MinDayTime - 1.0 && value <= MaxDayTime + 1.0))
        return false;
    const auto totalMs = static_cast<std::int64_t>(std::llround(value * static_cast<double>(MsPerDay)));
    const auto minMs = static_cast<std::int64_t>(MinDayTime) * MsPerDay;
    const auto maxMs = (static_cast<std::int64_t>(MaxDayTime) + 1) * MsPerDay - 1;
    if (totalMs < minMs || totalMs > maxMs)
        return false;

    // Floor division: the time of day is never negative, also before 1899-12-30.
    std::int64_t days = totalMs / MsPerDay;
    std::int64_t msOfDay = totalMs % MsPerDay;
    if (msOfDay < 0) {
        msOfDay += MsPerDay;
        --days;
    }

    const std::int64_t unixDays = days + DayTimeEpochFromUnix;
    CivilFromDays(unixDays, parts);
    // 1970-01-01 was a Thursday.
    parts.DayOfWeek = static_cast<int>(((unixDays % 7) + 11) % 7);
    parts.Hour = static_cast<int>(msOfDay / 3'600'000);
    parts.Minute = static_cast<int>(msOfDay / 60'000 % 60);
    parts.Second = static_cast<int>(msOfDay / 1000 % 60);
    parts.Millisecond = static_cast<int>(msOfDay % 1000);
    return true;
}

TDayTime EncodeDayTime(int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    const std::int64_t days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - DayTimeEpochFromUnix;
    const std::int64_t ms = ((hour * 60LL + minute) * 60LL + second) * 1000LL + millisecond;
    return static_cast<double>(days) + static_cast<double>(ms) / static_cast<double>(MsPerDay);
}
