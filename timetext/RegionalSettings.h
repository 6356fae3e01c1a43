#pragma once

#include <array>
#include <string>

// The calendars whose years a short-date pattern can show as era years.
enum class TCalendar { Gregorian, JapaneseEra, TaiwanEra, KoreanEra };

enum class TDesignatorPlace { BeforeTime, AfterTime };

// The user's date and time settings that the time text follows. All texts are UTF-8.
// The defaults are what stands when the platform's settings cannot be read.
struct TRegionalSettings {
    std::string ShortDatePattern = "m/d/yy";
    std::string DateSeparator = "/";
    std::string TimeSeparator = ":";
    std::string MorningDesignator = "am";
    std::string AfternoonDesignator = "pm";
    bool TwelveHourClock = true;
    bool LeadingZeroOnHour = false;
    TDesignatorPlace DesignatorPlace = TDesignatorPlace::AfterTime;
    TCalendar Calendar = TCalendar::Gregorian;
    // Chinese, Japanese or Korean: the era letters are dropped from a Gregorian date.
    bool EastAsianLanguage = false;
    std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                               "July",    "August",   "September", "October", "November", "December"};
    // Sunday first.
    std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    // The digits 0 to 9 that every number in the text is written with: a locale's own digits
    // can be several UTF-8 bytes each.
    std::array<std::string, 10> Digits{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

    bool operator==(const TRegionalSettings&) const = default;
};
