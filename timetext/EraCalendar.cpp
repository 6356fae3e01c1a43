#include "EraCalendar.h"

#include <span>
#include <tuple>

namespace {

struct TEra {
    std::string_view Name;
    // First day of the era; its year is year 1 of the era.
    int Year;
    int Month;
    int Day;
};

constexpr TEra GregorianEra{"A.D.", 1, 1, 1};

// Oldest first.
constexpr TEra JapaneseEras[] = {
    {"明治", 1868, 9, 8}, {"大正", 1912, 7, 30}, {"昭和", 1926, 12, 25}, {"平成", 1989, 1, 8}, {"令和", 2019, 5, 1},
};
constexpr TEra TaiwanEras[] = {{"中華民國", 1912, 1, 1}};
// Year 1 of the Dangun era is 2333 BC, proleptic year -2332.
constexpr TEra KoreanEras[] = {{"단기", -2332, 1, 1}};

std::span<const TEra> ErasOf(TCalendar calendar)
{
    switch (calendar) {
    case TCalendar::JapaneseEra:
        return JapaneseEras;
    case TCalendar::TaiwanEra:
        return TaiwanEras;
    case TCalendar::KoreanEra:
        return KoreanEras;
    case TCalendar::Gregorian:
        break;
    }
    return {};
}

} // namespace

TEraYear EraOf(TCalendar calendar, int year, int month, int day)
{
    const auto date = std::tie(year, month, day);
    const std::span<const TEra> eras = ErasOf(calendar);
    const TEra* found = &GregorianEra;
    for (const TEra& era : eras) {
        if (std::tie(era.Year, era.Month, era.Day) <= date)
            found = &era;
    }
    return {found->Name, year - found->Year + 1};
}
