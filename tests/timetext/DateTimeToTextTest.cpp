#include "DateTimeToText.h"
#include "CaseName.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <ostream>
#include <string>

namespace {

constexpr TDayTime OneMs = 1.0 / 86'400'000.0;
// A Thursday afternoon with single-digit month and day, so leading zeros show.
const TDayTime Afternoon = EncodeDayTime(2026, 3, 5, 16, 7, 9);

TRegionalSettings TwentyFourHour(std::string datePattern)
{
    return {.ShortDatePattern = std::move(datePattern), .TwelveHourClock = false, .LeadingZeroOnHour = true};
}

TRegionalSettings TaiwanUser(TCalendar calendar)
{
    return {.ShortDatePattern = "yyyy/M/d",
            .MorningDesignator = "上午",
            .AfternoonDesignator = "下午",
            .DesignatorPlace = TDesignatorPlace::BeforeTime,
            .Calendar = calendar,
            .EastAsianLanguage = true};
}

TRegionalSettings EraUser(TCalendar calendar, std::string datePattern)
{
    TRegionalSettings settings = TwentyFourHour(std::move(datePattern));
    settings.Calendar = calendar;
    settings.EastAsianLanguage = true;
    return settings;
}

// Digits written out, not derived: U+06F0.., U+0966.. and, four bytes each in UTF-8, U+1E950..
const std::array<std::string, 10> PersianDigits{"۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
const std::array<std::string, 10> DevanagariDigits{"०", "१", "२", "३", "४", "५", "६", "७", "८", "९"};
const std::array<std::string, 10> AdlamDigits{"\U0001E950", "\U0001E951", "\U0001E952", "\U0001E953", "\U0001E954",
                                              "\U0001E955", "\U0001E956", "\U0001E957", "\U0001E958", "\U0001E959"};

TRegionalSettings WithDigits(TRegionalSettings settings, const std::array<std::string, 10>& digits)
{
    settings.Digits = digits;
    return settings;
}

struct TextCase {
    const char* what;
    TRegionalSettings settings;
    TDayTime value;
    std::string expected;
};

class DateTimeToTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(DateTimeToTextTest, RendersExactly)
{
    const auto& c = GetParam();
    EXPECT_EQ(DateTimeToText(c.value, c.settings), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    TimeOfDay, DateTimeToTextTest,
    ::testing::Values(TextCase{"midnight: the date alone", {}, EncodeDayTime(2026, 3, 5), "3/5/26"},
                      TextCase{"00:00:00.400: milliseconds do not make a time part",
                               {},
                               EncodeDayTime(2026, 3, 5, 0, 0, 0, 400),
                               "3/5/26"},
                      TextCase{"23:59:59.999 is 23:59:59 of the same day", TwentyFourHour("yyyy/mm/dd"),
                               EncodeDayTime(2026, 3, 4, 23, 59, 59, 999), "2026/03/04 23:59:59"},
                      TextCase{"milliseconds are dropped, never rounded into the second", TwentyFourHour("yyyy/mm/dd"),
                               EncodeDayTime(2026, 3, 4, 12, 0, 0, 999), "2026/03/04 12:00:00"},
                      TextCase{"rounding to the millisecond reaches the next second", TwentyFourHour("yyyy/mm/dd"),
                               EncodeDayTime(2026, 3, 4, 12, 0, 0) - 0.4 * OneMs, "2026/03/04 12:00:00"},
                      TextCase{"rounding to the millisecond reaches the next day", TwentyFourHour("yyyy/mm/dd"),
                               EncodeDayTime(2026, 3, 5) - 0.4 * OneMs, "2026/03/05"},
                      TextCase{"the defaults: m/d/yy, 12-hour clock, no leading zero, designator after",
                               {},
                               Afternoon,
                               "3/5/26 4:07:09 pm"},
                      TextCase{"00:30 on the 12-hour clock is 12 with the morning designator",
                               {},
                               EncodeDayTime(2026, 3, 5, 0, 30),
                               "3/5/26 12:30:00 am"},
                      TextCase{"12:30 on the 12-hour clock is 12 with the afternoon designator",
                               {},
                               EncodeDayTime(2026, 3, 5, 12, 30),
                               "3/5/26 12:30:00 pm"},
                      TextCase{"11:59:59 is the last morning second",
                               {},
                               EncodeDayTime(2026, 3, 5, 11, 59, 59),
                               "3/5/26 11:59:59 am"},
                      TextCase{"designator before the hour, multi-byte designators", TaiwanUser(TCalendar::Gregorian),
                               Afternoon, "2026/3/5 下午 4:07:09"},
                      TextCase{"leading zero on the 12-hour clock",
                               {.LeadingZeroOnHour = true, .DesignatorPlace = TDesignatorPlace::AfterTime},
                               Afternoon,
                               "3/5/26 04:07:09 pm"},
                      TextCase{"24-hour clock without a leading zero",
                               {.TwelveHourClock = false},
                               EncodeDayTime(2026, 3, 5, 7, 0, 1),
                               "3/5/26 7:00:01"},
                      TextCase{"24-hour clock with a leading zero", TwentyFourHour("m/d/yy"),
                               EncodeDayTime(2026, 3, 5, 7, 0, 1), "3/5/26 07:00:01"},
                      TextCase{"other separators, also multi-byte ones",
                               {.ShortDatePattern = "dd/mm/yyyy", .DateSeparator = ".", .TimeSeparator = "時"},
                               Afternoon,
                               "05.03.2026 4時07時09 pm"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    DatePattern, DateTimeToTextTest,
    ::testing::Values(
        TextCase{"letters are case-insensitive", {.ShortDatePattern = "M/D/YY"}, EncodeDayTime(2026, 3, 5), "3/5/26"},
        TextCase{"day and month names",
                 {.ShortDatePattern = "dddd, mmmm d (ddd mmm)"},
                 EncodeDayTime(2026, 3, 5),
                 "Thursday, March 5 (Thu Mar)"},
        TextCase{"names come from the settings",
                 {.ShortDatePattern = "ddd mmm",
                  .ShortMonthNames = {"", "", "3月"},
                  .ShortDayNames = {"", "", "", "", "週四"}},
                 EncodeDayTime(2026, 3, 5),
                 "週四 3月"},
        TextCase{"yy is two digits; y, yyy, yyyy and longer are the full year",
                 {.ShortDatePattern = "y|yy|yyy|yyyy|yyyyyy"},
                 EncodeDayTime(2005, 3, 5),
                 "2005|05|2005|2005|2005"},
        TextCase{"the full year has four digits", {.ShortDatePattern = "yyyy/yy"}, EncodeDayTime(1, 1, 1), "0001/01"},
        TextCase{"quoted text is literal, '/' included",
                 {.ShortDatePattern = "d 'de' mmmm \"/y\"", .DateSeparator = "-"},
                 EncodeDayTime(2026, 3, 5),
                 "5 de March /y"},
        TextCase{"other letters, digits and UTF-8 stand as they are",
                 {.ShortDatePattern = "yyyy年m月d日 x9Q"},
                 EncodeDayTime(2026, 3, 5),
                 "2026年3月5日 x9Q"},
        TextCase{"Gregorian era name",
                 {.ShortDatePattern = "g|gg|ggg e|ee|eeee yyyy"},
                 EncodeDayTime(2026, 3, 5),
                 "A.D.|A.D.|A.D. 2026|2026|2026 2026"}),
    CaseName());

// Every number in the settings' digits, leading zeros included; text in the pattern stays.
INSTANTIATE_TEST_SUITE_P(
    Digits, DateTimeToTextTest,
    ::testing::Values(
        TextCase{"every field of a 24-hour time with leading zeros",
                 WithDigits(TwentyFourHour("yyyy/mm/dd"), PersianDigits), Afternoon, "۲۰۲۶/۰۳/۰۵ ۱۶:۰۷:۰۹"},
        TextCase{"two-digit year, 12-hour clock without a leading zero", WithDigits({}, DevanagariDigits), Afternoon,
                 "३/५/२६ ४:०७:०९ pm"},
        TextCase{"every digit value once", WithDigits(TwentyFourHour("yyyy/mm/dd"), DevanagariDigits),
                 EncodeDayTime(1987, 6, 24, 23, 59, 58), "१९८७/०६/२४ २३:५९:५८"},
        TextCase{"four-byte digits", WithDigits(TwentyFourHour("d/m/yyyy"), AdlamDigits), EncodeDayTime(2026, 3, 5),
                 "\U0001E955/\U0001E953/\U0001E952\U0001E950\U0001E952\U0001E956"},
        TextCase{"the full year padded with the locale's zero", WithDigits(TwentyFourHour("yyyy"), PersianDigits),
                 MinDayTime, "۰۰۰۱"},
        TextCase{"the year of an era", WithDigits(EraUser(TCalendar::JapaneseEra, "ggyy/mm/dd"), PersianDigits),
                 EncodeDayTime(2019, 5, 1), "令和۰۱/۰۵/۰۱"},
        TextCase{"digits in the pattern's literal text stay as written",
                 WithDigits({.ShortDatePattern = "d '9' 7"}, PersianDigits), EncodeDayTime(2026, 3, 5), "۵ 9 7"}),
    CaseName());

// Malformed patterns render what they can, literally.
INSTANTIATE_TEST_SUITE_P(
    Malformed, DateTimeToTextTest,
    ::testing::Values(
        TextCase{"an unclosed quote runs to the end",
                 {.ShortDatePattern = "yyyy 'mm/dd"},
                 EncodeDayTime(2026, 3, 5),
                 "2026 mm/dd"},
        TextCase{"a lone quote at the end", {.ShortDatePattern = "d\""}, EncodeDayTime(2026, 3, 5), "5"},
        TextCase{"an enormous run takes the longest form",
                 {.ShortDatePattern = std::string(10000, 'd')},
                 EncodeDayTime(2026, 3, 5),
                 "Thursday"},
        TextCase{
            "an enormous month run", {.ShortDatePattern = std::string(10000, 'M')}, EncodeDayTime(2026, 3, 5), "March"},
        TextCase{"an empty pattern leaves the time alone", {.ShortDatePattern = ""}, Afternoon, " 4:07:09 pm"},
        TextCase{"a cut-off UTF-8 character is copied byte for byte",
                 {.ShortDatePattern = "d\xE5\xB9"},
                 EncodeDayTime(2026, 3, 5),
                 "5\xE5\xB9"}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Calendars, DateTimeToTextTest,
    ::testing::Values(
        TextCase{"Taiwan: the year of the Republic", TaiwanUser(TCalendar::TaiwanEra), Afternoon,
                 "115/3/5 下午 4:07:09"},
        TextCase{"Taiwan: first day of the era", EraUser(TCalendar::TaiwanEra, "gg e/m/d"), EncodeDayTime(1912, 1, 1),
                 "中華民國 1/1/1"},
        TextCase{"Taiwan: before the era the Gregorian year stands", EraUser(TCalendar::TaiwanEra, "gg e/m/d"),
                 EncodeDayTime(1911, 12, 31), "A.D. 1911/12/31"},
        TextCase{"Korean: Dangun year", EraUser(TCalendar::KoreanEra, "gg yyyy-mm-dd"), EncodeDayTime(2026, 3, 5),
                 "단기 4359-03-05"},
        TextCase{"Korean: year 1", EraUser(TCalendar::KoreanEra, "gg y"), EncodeDayTime(1, 1, 1), "단기 2334"},
        TextCase{"Japanese: yy becomes ee, two digits", EraUser(TCalendar::JapaneseEra, "ggyy/mm/dd"),
                 EncodeDayTime(2019, 5, 1), "令和01/05/01"},
        TextCase{"Japanese: before Meiji", EraUser(TCalendar::JapaneseEra, "gg y/m/d"), EncodeDayTime(1868, 9, 7),
                 "A.D. 1868/9/7"},
        TextCase{"Japanese: Meiji begins", EraUser(TCalendar::JapaneseEra, "gg y/m/d"), EncodeDayTime(1868, 9, 8),
                 "明治 1/9/8"},
        TextCase{"Japanese: last day of Meiji", EraUser(TCalendar::JapaneseEra, "gg y/m/d"), EncodeDayTime(1912, 7, 29),
                 "明治 45/7/29"},
        TextCase{"Japanese: Taisho begins", EraUser(TCalendar::JapaneseEra, "gg y/m/d"), EncodeDayTime(1912, 7, 30),
                 "大正 1/7/30"},
        TextCase{"Japanese: last day of Taisho", EraUser(TCalendar::JapaneseEra, "gg y/m/d"),
                 EncodeDayTime(1926, 12, 24), "大正 15/12/24"},
        TextCase{"Japanese: Showa begins", EraUser(TCalendar::JapaneseEra, "gg y/m/d"), EncodeDayTime(1926, 12, 25),
                 "昭和 1/12/25"},
        TextCase{"Japanese: last day of Showa", EraUser(TCalendar::JapaneseEra, "gg y/m/d"), EncodeDayTime(1989, 1, 7),
                 "昭和 64/1/7"},
        TextCase{"Japanese: Heisei begins", EraUser(TCalendar::JapaneseEra, "gg y/m/d"), EncodeDayTime(1989, 1, 8),
                 "平成 1/1/8"},
        TextCase{"Japanese: last day of Heisei", EraUser(TCalendar::JapaneseEra, "gg y/m/d"),
                 EncodeDayTime(2019, 4, 30), "平成 31/4/30"},
        TextCase{"Japanese: Reiwa begins", EraUser(TCalendar::JapaneseEra, "gg y/m/d"), EncodeDayTime(2019, 5, 1),
                 "令和 1/5/1"},
        TextCase{"Gregorian for a Chinese, Japanese or Korean user: no era", TaiwanUser(TCalendar::Gregorian),
                 EncodeDayTime(2026, 3, 5), "2026/3/5"},
        TextCase{"the era letters are removed, quoted ones kept",
                 {.ShortDatePattern = "'g'gg yyyy", .EastAsianLanguage = true},
                 EncodeDayTime(2026, 3, 5),
                 "g 2026"}),
    CaseName());

// A value that DecodeDayTime rejects gives the empty text.
INSTANTIATE_TEST_SUITE_P(
    Range, DateTimeToTextTest,
    ::testing::Values(TextCase{"NaN", {}, std::numeric_limits<double>::quiet_NaN(), ""},
                      TextCase{"infinity", {}, std::numeric_limits<double>::infinity(), ""},
                      TextCase{"minus infinity", {}, -std::numeric_limits<double>::infinity(), ""},
                      TextCase{"huge", {}, 1e300, ""}, TextCase{"one day after 9999-12-31", {}, MaxDayTime + 1.0, ""},
                      TextCase{"the first day", TwentyFourHour("yyyy/mm/dd"), MinDayTime, "0001/01/01"},
                      TextCase{"the last millisecond", TwentyFourHour("yyyy/mm/dd"), MaxDayTime,
                               "9999/12/31 23:59:59"}),
    CaseName());

struct FitCase {
    const char* what;
    const char* pattern;
    TCalendar calendar;
    bool eastAsianLanguage;
    const char* expected;
};

class FitDatePatternTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitDatePatternTest, FitsExactly)
{
    const auto& c = GetParam();
    EXPECT_EQ(FitDatePattern(c.pattern, c.calendar, c.eastAsianLanguage), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FitDatePatternTest,
    ::testing::Values(
        FitCase{"era calendar: every year letter becomes e, gg becomes ggg", "g gg ggg yyyy/yy/y/yyy",
                TCalendar::JapaneseEra, true, "g ggg ggg eeee/ee/e/eee"},
        FitCase{"era calendar: upper-case letters too", "GG YYYY", TCalendar::TaiwanEra, false, "ggg eeee"},
        FitCase{"era calendar: quoted text is kept", "'yy gg'yy\"y\"", TCalendar::KoreanEra, false, "'yy gg'ee\"y\""},
        FitCase{"Gregorian, East Asian language: g letters removed", "gg yyyy/G", TCalendar::Gregorian, true, " yyyy/"},
        FitCase{"Gregorian, other language: unchanged", "gg yyyy/m/d", TCalendar::Gregorian, false, "gg yyyy/m/d"},
        FitCase{"an unclosed quote is kept to the end", "yy 'gg", TCalendar::TaiwanEra, false, "ee 'gg"}),
    CaseName());

} // namespace
