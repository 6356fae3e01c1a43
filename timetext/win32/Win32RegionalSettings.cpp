#include "Win32RegionalSettings.h"

#include "Utf16.h"

#include <windows.h>

#include <charconv>
#include <optional>

namespace {

// The values of LOCALE_ICALENDARTYPE whose years count by era.
constexpr int JapaneseEmperorEraCalendar = 3;
constexpr int TaiwanCalendar = 4;
constexpr int KoreanTangunEraCalendar = 5;

std::optional<std::string> ReadText(LCID locale, LCTYPE type)
{
    const int length = GetLocaleInfoW(locale, type, nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    if (GetLocaleInfoW(locale, type, text.data(), length) <= 0)
        return std::nullopt;
    text.resize(static_cast<std::size_t>(length) - 1); // the terminating zero
    return ToUtf8(text);
}

std::optional<int> ReadNumber(LCID locale, LCTYPE type)
{
    const auto text = ReadText(locale, type);
    if (!text)
        return std::nullopt;
    int number = 0;
    const char* end = text->data() + text->size();
    const auto [last, error] = std::from_chars(text->data(), end, number);
    if (error != std::errc() || last != end)
        return std::nullopt;
    return number;
}

void Read(LCID locale, LCTYPE type, std::string& setting)
{
    if (auto text = ReadText(locale, type))
        setting = std::move(*text);
}

TCalendar CalendarOf(int calendarType)
{
    switch (calendarType) {
    case JapaneseEmperorEraCalendar:
        return TCalendar::JapaneseEra;
    case TaiwanCalendar:
        return TCalendar::TaiwanEra;
    case KoreanTangunEraCalendar:
        return TCalendar::KoreanEra;
    default:
        return TCalendar::Gregorian;
    }
}

bool IsEastAsian(LCID locale)
{
    const WORD language = PRIMARYLANGID(LANGIDFROMLCID(ConvertDefaultLocale(locale)));
    return language == LANG_CHINESE || language == LANG_JAPANESE || language == LANG_KOREAN;
}

} // namespace

TRegionalSettings LoadWin32RegionalSettings(std::uint32_t locale)
{
    TRegionalSettings settings;
    Read(locale, LOCALE_SSHORTDATE, settings.ShortDatePattern);
    Read(locale, LOCALE_SDATE, settings.DateSeparator);
    Read(locale, LOCALE_STIME, settings.TimeSeparator);
    Read(locale, LOCALE_S1159, settings.MorningDesignator);
    Read(locale, LOCALE_S2359, settings.AfternoonDesignator);

    // LOCALE_ITIME is 1 for the 24-hour clock, LOCALE_ITIMEMARKPOSN 1 for the designator
    // before the time.
    if (const auto clock = ReadNumber(locale, LOCALE_ITIME))
        settings.TwelveHourClock = *clock == 0;
    if (const auto leadingZero = ReadNumber(locale, LOCALE_ITLZERO))
        settings.LeadingZeroOnHour = *leadingZero == 1;
    if (const auto place = ReadNumber(locale, LOCALE_ITIMEMARKPOSN))
        settings.DesignatorPlace = *place == 1 ? TDesignatorPlace::BeforeTime : TDesignatorPlace::AfterTime;

    if (const auto calendarType = ReadNumber(locale, LOCALE_ICALENDARTYPE))
        settings.Calendar = CalendarOf(*calendarType);
    settings.EastAsianLanguage = IsEastAsian(locale);

    for (int month = 0; month < 12; ++month) {
        Read(locale, LOCALE_SABBREVMONTHNAME1 + month, settings.ShortMonthNames[month]);
        Read(locale, LOCALE_SMONTHNAME1 + month, settings.LongMonthNames[month]);
    }
    // Windows counts the days from Monday (DAYNAME1) to Sunday (DAYNAME7); the settings
    // count from Sunday.
    for (int day = 0; day < 7; ++day) {
        const int windowsDay = (day + 6) % 7;
        Read(locale, LOCALE_SABBREVDAYNAME1 + windowsDay, settings.ShortDayNames[day]);
        Read(locale, LOCALE_SDAYNAME1 + windowsDay, settings.LongDayNames[day]);
    }
    return settings;
}
